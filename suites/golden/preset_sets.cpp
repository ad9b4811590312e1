// The cases of lexml.json.
#include <algorithm>
#include <utility>

#include <fmt/core.h>

#include "engine/daw/preset_writer.hpp"
#include "engine/model/grouping.hpp"
#include "suites/cases/plan_cases.hpp"
#include "suites/golden/case_sets.hpp"
#include "suites/golden/rows.hpp"

namespace rilvo::suites {
namespace {

using veltrain::VRng;

constexpr std::uint64_t kLexmlState = 0xFEC1588EE85F111C;

/// A term takes kilobytes of preset text, so the samples keep to small steps and a single large one is added.
constexpr std::size_t kMostTermsOfSmallStep = 30;
constexpr std::size_t kFewestTermsOfLargeStep = 300;

constexpr std::size_t kTargetSamples = 120;
constexpr std::size_t kOffsetSamples = 70;
constexpr std::size_t kVelocitySamples = 70;
constexpr std::int64_t kRandomSteps = 160;

void addXML(Records& records, const NamedStep& named) {
    records.push_back(jo({{"name", js(named.name)}, {"step", jStep(named.step)}, {"xml", js(rvStepXML(named.step))}}));
}

/// Up to `count` of the small steps, evenly spaced.
void pickSteps(Records& records, const StepList& steps, std::size_t count) {
    const Indices small = indicesWhere(
        steps.size(), [&](std::size_t index) { return steps[index].step.terms.size() <= kMostTermsOfSmallStep; });
    const std::size_t stride = std::max<std::size_t>(1, small.size() / count);
    for (std::size_t sample = 0; sample < std::min(count, small.size()); ++sample) {
        addXML(records, steps[small[sample * stride]]);
    }
}

void addFirstLargeStep(Records& records, const StepList& steps) {
    const auto isLarge = [](const NamedStep& named) { return named.step.terms.size() >= kFewestTermsOfLargeStep; };
    const auto large = std::find_if(steps.begin(), steps.end(), isLarge);
    if (large != steps.end()) addXML(records, *large);
}

RVTerm drawTerm(VRng& rng) {
    constexpr Tick kWindowWidths[] = {1, 2, 30, 1000};
    RVTerm term{.lo = rng.between(-5, 200000)};
    term.hi = rng.chance(0.3) ? term.lo : term.lo + rng.pick(kWindowWidths);
    if (rng.chance(0.4)) {
        term.lenLo = rng.between(0, 2000);
        term.lenHi = *term.lenLo + rng.between(0, 3);
    }
    if (rng.chance(0.8)) term.pitch = rng.between(0, kMaxPitch);
    if (rng.chance(0.3)) term.vel = rng.between(0, kMaxVelocity);
    return term;
}

RVStep roundingStarts(VRng& rng) {
    constexpr Tick kShifts[] = {-120, -1, 0, 1, 59, 2000};
    constexpr Tick kGrids[] = {1920, 480, 160, 120, 20, 5};
    const Tick shift = rng.pick(kShifts);
    const Tick grid = rng.pick(kGrids);
    return {.pos = RVOp::round(shift, grid)};
}

RVStep settingStarts(VRng& rng) {
    return {.pos = RVOp::fixed(rng.between(0, 100000))};
}

RVStep movingStarts(VRng& rng) {
    constexpr Tick kMoves[] = {-300, -1, 0, 1, 7, 431};
    return {.pos = RVOp::add(rng.pick(kMoves))};
}

RVStep changingLengths(VRng& rng) {
    constexpr Tick kGrids[] = {120, 80, 60};
    const Tick shift = rng.between(-50, 50);
    const Tick grid = rng.pick(kGrids);
    const Tick length = rng.between(1, 4000);
    const Tick change = rng.between(-30, 30);
    const RVOp choices[] = {RVOp::round(shift, grid), RVOp::fixed(length), RVOp::add(change)};
    return {.len = rng.pick(choices)};
}

/// On, next to and far beyond the ends of the velocity range.
RVStep changingVelocities(VRng& rng) {
    constexpr std::int64_t kChanges[] = {-200, -128, -127, -5, 0, 3, 127, 128, 300};
    constexpr std::int64_t kVelocities[] = {-7, 0, 1, 64, 127, 128, 300};
    return {.vel = rng.chance(0.5) ? RVOp::add(rng.pick(kChanges)) : RVOp::fixed(rng.pick(kVelocities))};
}

/// Which no preset can do.
RVStep roundingVelocities(VRng& /*rng*/) {
    return {.vel = RVOp::round(3, 10)};
}

RVStep changingAnything(VRng& rng) {
    RVStep step;
    step.pos = randomOp(rng, /*vel=*/false);
    step.len = randomOp(rng, /*vel=*/false);
    step.vel = randomOp(rng, /*vel=*/true);
    return step;
}

/// Each draws the operations of a step that has no terms yet.
constexpr RVStep (*kStepKinds[])(VRng&) = {roundingStarts,     settingStarts,      movingStarts,    changingLengths,
                                           changingVelocities, roundingVelocities, changingAnything};

/// The first three have no term, one and two, where the form of the filter changes.
void addRandomSteps(Records& records) {
    VRng rng(kLexmlState);
    for (std::int64_t index = 0; index < kRandomSteps; ++index) {
        std::vector<RVTerm> terms(static_cast<std::size_t>(index < 3 ? index : rng.between(1, 6)));
        for (RVTerm& term : terms) term = drawTerm(rng);
        const auto drawOperations = rng.pick(kStepKinds);
        NamedStep named{.name = fmt::format("random/{}", index), .step = drawOperations(rng)};
        named.step.terms = std::move(terms);
        addXML(records, named);
    }
}

}  // namespace

Records presetRecords(const PlannedSteps& planned) {
    Records records;
    pickSteps(records, planned.targets, kTargetSamples);
    pickSteps(records, planned.offsets, kOffsetSamples);
    pickSteps(records, planned.velocities, kVelocitySamples);
    addFirstLargeStep(records, planned.targets);
    addRandomSteps(records);
    return records;
}

}  // namespace rilvo::suites
