/*
 * Sends dense random takes through humanize and the offset planner and tallies what goes wrong at
 * either stage. `rulePass` draws a trial, counts the rules that its humanized offsets break, plans
 * those offsets, then counts the rules that the applied ones break and replays the steps to
 * compare landing places. The counts add up in one `RuleTally`, which turns them into failures
 * only when `listFailures` is called.
 */
#include "suites/selftests/feel_rule_pass.hpp"

#include <vector>

#include <fmt/format.h>

#include "engine/model/arithmetic.hpp"
#include "engine/model/grouping.hpp"
#include "engine/planning/simulation.hpp"
#include "suites/cases/feel_takes.hpp"
#include "suites/cases/plan_cases.hpp"
#include "suites/cases/settings.hpp"
#include "suites/selftests/feel_rules.hpp"

namespace rilvo::suites {
namespace {

constexpr std::size_t kCases = 1500;

/// Four pitches on up to three tracks, so that repeats, unisons and legato lines abound.
std::vector<RVFeelNote> drawDenseTake(LcgRng& rng) {
    Tick target = rng.below(4) * rvPPQ;
    const std::int64_t tracks = rng.between(1, 3);
    std::vector<RVFeelNote> notes(static_cast<std::size_t>(rng.between(2, 41)));
    for (RVFeelNote& note : notes) {
        note.target = target;
        note.end = target + rng.pick(kFeelLengths);
        note.pitch = rng.between(60, 63);
        note.track = rng.below(tracks);
        note.played = playedNear(rng, target);
        target += rng.pick(kDenseSteps);
    }
    addDoubles(rng, notes);
    return notes;
}

// Every draw advances the shared generator, so adding, dropping or moving one changes the rest of
// this trial and whatever is drawn after it, later passes included.
FeelTrial drawTrial(LcgRng& rng) {
    FeelTrial trial{.notes = drawDenseTake(rng)};
    // At full strength `keptTiming` is 0, so a note under a floor rule may then not come early at
    // all.
    trial.strength = rng.chance(0.3) ? 1.0 : rng.unit();
    trial.humanize = rng.chance(0.1) ? 0.0 : rng.unit();
    trial.meter = rng.pick(feelTestMeters);
    trial.tempo = randomTempo(rng);
    return trial;
}

// Offsets count from the target, so the replay has to start there and not at `played`.
RVSimNote onItsTarget(const RVFeelNote& note) {
    return {.pos = static_cast<double>(note.target),
            .len = static_cast<double>(note.end - note.target),
            .pitch = note.pitch};
}

}  // namespace

// The map keys are views, which stay valid because the rule names are string literals.
void ViolationCounts::count(const FeelTrial& trial, std::span<const Tick> offsets) {
    for (const std::string_view rule : feelTestViolations(trial.notes, offsets, trial.strength, trial.meter)) {
        ++counts_[rule];
    }
}

std::string ViolationCounts::text() const {
    if (empty()) return "ok";
    const auto entryText = [](const auto& entry) { return fmt::format(R"("{}": {})", entry.first, entry.second); };
    return fmt::format("[{}]", fmt::join(mapped(counts_, entryText), ", "));
}

void RuleTally::countOffsets(const FeelTrial& trial, const RVFeelResult& feel) {
    notes += trial.notes.size();
    settled += feel.settled;
    humanized.count(trial, feel.offsets);
}

void RuleTally::countPlan(const FeelTrial& trial, const RVOffsetPlan& plan) {
    if (!plan.fits) {
        ++unplanned;
        return;
    }
    kept += plan.keptOnGrid;
    if (plan.steps.empty() && plan.keptOnGrid > 0) ++emptyPlans;
    planned.count(trial, plan.applied);

    const std::vector<RVSimTiming> replayed = rvSimulate(mapped(trial.notes, onItsTarget), plan.steps);
    for (std::size_t index = 0; index < trial.notes.size(); ++index) {
        if (plan.applied[index] != 0) ++moved;
        // A note with target 960 and an applied offset of -12 has to replay to 948 after rounding.
        if (trial.notes[index].target + plan.applied[index] != roundToInt(replayed[index].pos)) ++misplaced;
    }
}

void RuleTally::listFailures(FailureList& failures) const {
    if (!humanized.empty()) failures.add("rules violated by rvFeelOffsets: {}", humanized.text());
    if (!planned.empty()) failures.add("rules violated after rvPlanOffsets: {}", planned.text());
    if (misplaced > 0) failures.add("pipeline: {} notes not where planned", misplaced);
    if (unplanned > 0) failures.add("pipeline: {} plans did not fit", unplanned);
    // Offsets of zero break no rule and replay without error, so a run that moved nothing would
    // otherwise go unnoticed.
    if (moved == 0) failures.add("pipeline: nothing moved");
}

RuleTally rulePass(LcgRng& rng) {
    RuleTally tally;
    for (std::size_t index = 0; index < kCases; ++index) {
        const FeelTrial trial = drawTrial(rng);
        const RVFeelResult feel = trial.humanized();
        tally.countOffsets(trial, feel);
        tally.countPlan(trial, rvPlanOffsets(offsetInput(trial.notes, feel.offsets), kStepLimit));
    }
    return tally;
}

}  // namespace rilvo::suites
