#include "suites/selftests/velplantest.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/daw/preset_writer.hpp"
#include "engine/model/time_base.hpp"
#include "engine/planning/velocity_planner.hpp"
#include "engine/shaping/velocity.hpp"
#include "platform/console.hpp"
#include "suites/cases/lcg_rng.hpp"
#include "suites/cases/look_alike_cases.hpp"
#include "suites/cases/settings.hpp"
#include "suites/selftests/failure_list.hpp"
#include "suites/selftests/velocity_plan_check.hpp"

namespace rilvo::suites {
namespace {

using platform::printLine;

constexpr std::uint64_t kSeed = 777;
constexpr std::size_t kLookAlikeCases = 4000;
constexpr std::size_t kShapedPhrases = 300;
/// Presets are written for a sample only, and only to show that the writer takes real plans.
constexpr std::size_t kCasesPerPresetRun = 200;

/// Ends early at a harmful plan once the failure list is full.
LookAlikeTally lookAlikePass(LcgRng& rng, FailureList& failures) {
    LookAlikeTally tally;
    for (std::size_t index = 0; index < kLookAlikeCases; ++index) {
        const LookAlikeCase drawn = lookAlikeCase(rng, index);
        const RVVelPlan plan = rvPlanVelocities(toldNotes(drawn.notes), kStepLimit, drawn.velocityFilter);
        const bool harmed = checkLookAlikePlan(index, drawn, plan, tally, failures);
        if (index % kCasesPerPresetRun == 0) {
            for (const RVStep& step : plan.steps) rvStepXML(step);
        }
        if (harmed && failures.full()) break;
    }
    return tally;
}

/// A line spread over up to four tracks, with some notes doubled on the next track or a third above.
std::vector<RVVelNote> drawPhrase(LcgRng& rng) {
    constexpr Tick kOnsetSteps[] = {120, 120, 240, 480, 160};
    constexpr Tick kLengths[] = {100, 110, 230, 470};
    const std::int64_t voices = rng.between(1, 4);
    const std::int64_t onsets = rng.between(8, 128);

    std::vector<RVVelNote> notes;
    RVVelNote note{};
    for (std::int64_t onset = 0; onset < onsets; ++onset) {
        note.pos += rng.pick(kOnsetSteps);
        note.track = rng.below(voices);
        note.pitch = rng.between(48, 78);
        note.len = rng.pick(kLengths);
        note.vel = rng.between(50, 110);
        notes.push_back(note);
        if (rng.chance(0.3)) {
            RVVelNote& unison = notes.emplace_back(note);
            unison.track = (note.track + 1) % voices;
            unison.vel += rng.between(-6, 6);
        }
        if (rng.chance(0.2)) notes.emplace_back(note).pitch += 4;
    }
    return notes;
}

/// The changes that the velocity model really asks for.
PhraseTally shapedPhrasePass(LcgRng& rng, FailureList& failures) {
    PhraseTally tally;
    for (std::size_t index = 0; index < kShapedPhrases; ++index) {
        const std::vector<RVVelNote> phrase = drawPhrase(rng);
        const std::vector<std::int64_t> shaped =
            rvShapeVelocities(phrase, kSteadyTempo, kCommonTime, /*amount=*/1.0, RVVelParams::trained);
        const std::vector<RVVelPlanNote> notes = planInput(phrase, shaped);
        checkPhrasePlan(index, notes, rvPlanVelocities(notes, kStepLimit, /*velocityFilter=*/true), tally, failures);
    }
    return tally;
}

bool holds(std::string_view text, std::string_view piece) {
    return text.find(piece) != std::string_view::npos;
}

void probePresetText(FailureList& failures) {
    constexpr std::string_view kVelocityCondition = "leValue2Target";
    constexpr std::string_view kVelocityAction = "leActionTargetValue2";
    constexpr std::string_view kAdd = R"(<int name="Function" value="304"/>)";
    constexpr std::string_view kSubtract = R"(<int name="Function" value="306"/>)";

    const RVTerm withVelocity{.lo = 479, .hi = 480, .pitch = 60, .lenLo = 239, .lenHi = 241, .vel = 87};
    const std::string softer = rvStepXML({.terms = {withVelocity}, .vel = RVOp::add(-5), .idx = {0}});
    if (!holds(softer, kVelocityCondition) || !holds(softer, R"(<int name="Value" value="87"/>)")) {
        failures.add("XML: velocity condition missing");
    }
    if (!holds(softer, kVelocityAction) || !holds(softer, kSubtract) ||
        !holds(softer, R"(<int name="Value" value="5"/>)")) {
        failures.add("XML: velocity action missing");
    }

    const RVTerm withoutVelocity{.lo = 0, .hi = 1, .pitch = 60};
    const std::string louder = rvStepXML({.terms = {withoutVelocity}, .vel = RVOp::add(9), .idx = {0}});
    if (!holds(louder, kAdd) || holds(louder, kVelocityCondition)) failures.add("XML: velocity add wrong");
}

void printSummary(const PhraseTally& tally) {
    printLine("Shaped phrases: {} notes wanted a change, {} got it exactly ({:.1f}%), max {} steps",
              tally.changes.wanted, tally.changes.exact, tally.changes.exactPercent(), tally.steps.most);
}

void printSummary(const LookAlikeTally& tally) {
    printLine(
        "Velocity plan: {} cases, {} notes; {} wanted a change, {} got it exactly ({:.1f}%); "
        "steps on average {:.1f}, max {}; "
        "{} cases with look-alikes, {} with unselected look-alikes, {} with more than {} distinct changes",
        tally.steps.plans, tally.notes, tally.changes.wanted, tally.changes.exact, tally.changes.exactPercent(),
        tally.steps.average(), tally.steps.most, tally.withLookAlikes, tally.withUnselectedLookAlikes,
        tally.withManyChanges, kExactChanges);
}

}  // namespace

bool velPlanTest() {
    LcgRng rng(kSeed);
    FailureList failures;
    const LookAlikeTally lookAlikes = lookAlikePass(rng, failures);
    const PhraseTally phrases = shapedPhrasePass(rng, failures);
    probePresetText(failures);

    printSummary(phrases);
    printSummary(lookAlikes);
    if (failures.empty()) printLine("velplantest: all checks passed");
    failures.print();
    return failures.empty();
}

}  // namespace rilvo::suites
