// The cases of plan.json.
#include <string>
#include <string_view>

#include <fmt/core.h>

#include "engine/model/grouping.hpp"
#include "engine/model/time_base.hpp"
#include "suites/cases/plan_cases.hpp"
#include "suites/golden/case_sets.hpp"
#include "suites/golden/rows.hpp"

namespace rilvo::suites {
namespace {

using veltrain::VRng;

constexpr std::uint64_t kPlanState = 0x5F544EA7A2238B70;

constexpr std::size_t kSelftestCases = 700;
constexpr std::int64_t kRepeatCases = 60;
constexpr std::int64_t kReplayCases = 300;

constexpr Tick kSixteenth = rvPPQ / 4;

void addPlan(PlanSets& sets, VRng& rng, std::string_view name, std::span<const RVPlanNote> notes) {
    sets.makePlan.push_back(jMakePlan(name, notes, truthFor(notes, rng), sets.steps));
}

void addSelftestPlans(PlanSets& sets) {
    const std::vector<PlanCase> cases = selftestPlanCases(kSelftestCases);
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const std::string name = fmt::format("selftest/{}", index);
        sets.makePlan.push_back(
            jMakePlan(name, toldNotes(cases[index].notes), truthOf(cases[index].notes), sets.steps));
    }
}

/// Every fourth quantized take.
void addQuantizedPlans(PlanSets& sets, VRng& rng, std::span<const CoreResult> results) {
    for (std::size_t index = 1; index < results.size(); index += 4) {
        const CoreResult& result = results[index];
        if (result.targets.empty()) continue;
        addPlan(sets, rng, "core/" + result.c.name, planNotesFor(result.c.notes, result.targets));
    }
}

/// Long runs of sixteenths, all equally late, which want steps of hundreds of terms.
void addLargePlans(PlanSets& sets, VRng& rng) {
    struct Run {
        std::int64_t count;
        std::int64_t differentLengths;
        Tick lengthening;
    };
    constexpr Run kRuns[] = {{450, 1, 0}, {900, 1, 20}, {1300, 3, 0}};
    for (const Run& run : kRuns) {
        const auto lateNote = [&](std::int64_t nth) {
            const Tick tpos = kWholeNote + kSixteenth * nth;
            const Tick len = 100 + nth % run.differentLengths;
            return RVPlanNote{
                .pos = tpos + 7, .len = len, .pitch = 40 + nth % 50, .tpos = tpos, .tlen = len + run.lengthening};
        };
        addPlan(sets, rng, fmt::format("big/{}", run.count), generated(run.count, lateNote));
    }
}

/// None, the one tick that a filter can hardly see, or anything up to a third of a sixteenth.
Tick drawTimingError(VRng& rng) {
    const std::int64_t kind = rng.below(5);
    if (kind == 0) return 0;
    return kind == 1 ? -1 : rng.between(-40, 40);
}

/// Few pitches at one length, close together and some of them doubled: notes that are hard to tell apart.
std::vector<RVPlanNote> drawRepeatedNotes(VRng& rng) {
    constexpr Tick kGaps[] = {0, 60, 120, 120, 240};
    constexpr std::int64_t kPitches[] = {60, 60, 62, 64};
    constexpr Tick kLength = 110;
    constexpr Tick kOtherLengths[] = {109, 111, 120};
    std::vector<RVPlanNote> notes;
    Tick tpos = rng.between(0, 20) * kWholeNote;
    for (std::int64_t count = rng.between(1, 40); count > 0; --count) {
        tpos += rng.pick(kGaps);
        const std::int64_t pitch = rng.pick(kPitches);
        const Tick pos = tpos + drawTimingError(rng);
        const Tick tlen = rng.chance(0.5) ? kLength : rng.pick(kOtherLengths);
        notes.push_back({.pos = pos, .len = kLength, .pitch = pitch, .tpos = tpos, .tlen = tlen});
        if (!rng.chance(0.2)) continue;
        const Tick twinPos = pos + rng.between(-1, 1);
        notes.push_back({.pos = twinPos, .len = kLength, .pitch = pitch, .tpos = tpos, .tlen = kSixteenth});
    }
    return notes;
}

void addRepeatPlans(PlanSets& sets, VRng& rng) {
    for (std::int64_t index = 0; index < kRepeatCases; ++index) {
        addPlan(sets, rng, fmt::format("repeats/{}", index), drawRepeatedNotes(rng));
    }
}

/// Mostly between two ticks.
double drawTime(VRng& rng, Tick lowest, Tick highest) {
    const auto whole = static_cast<double>(rng.between(lowest, highest));
    return rng.chance(0.7) ? whole + rng.unit() : whole;
}

/// Random steps on random notes.
RawValue replayRecord(VRng& rng, std::int64_t index) {
    std::vector<RVSimNote> truth(static_cast<std::size_t>(rng.between(0, 40)));
    for (RVSimNote& note : truth) {
        note.pos = drawTime(rng, -1000, 20000);
        note.len = drawTime(rng, 0, 2000);
        note.pitch = rng.between(30, 90);
        note.vel = rng.between(0, kMaxVelocity);
    }
    const std::vector<RVStep> steps = randomSteps(rng, truth);
    Members members{{"name", js(fmt::format("random/{}", index))}, {"steps", jSteps(steps)}};
    append(members, jSim(truth, steps));
    return jo(members);
}

}  // namespace

PlanSets planSets(std::span<const CoreResult> results) {
    VRng rng(kPlanState);
    PlanSets sets;
    addSelftestPlans(sets);
    addQuantizedPlans(sets, rng, results);
    addLargePlans(sets, rng);
    addRepeatPlans(sets, rng);
    sets.simulate = generated(kReplayCases, [&](std::int64_t index) { return replayRecord(rng, index); });
    return sets;
}

}  // namespace rilvo::suites
