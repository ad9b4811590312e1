// The cases of velocity.json.
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/core.h>

#include "engine/model/grouping.hpp"
#include "suites/cases/look_alike_cases.hpp"
#include "suites/cases/settings.hpp"
#include "suites/golden/case_sets.hpp"
#include "veltrain/players.hpp"
#include "veltrain/random_selection.hpp"

namespace rilvo::suites {
namespace {

using veltrain::Selection;
using veltrain::VRng;
using PlanNotes = std::vector<RVVelPlanNote>;

// Starts the generator that the quantized and the planner cases share. The rule cases have their
// own, so changing their draws leaves those two groups as they were.
constexpr std::uint64_t kVelocityState = 0xE7D53E31888076BE;
constexpr std::uint64_t kRulesState = 0x628A498D91AEFEF9;

constexpr std::int64_t kRuleCases = 250;
constexpr std::size_t kMostQuantizedCases = 250;
constexpr std::size_t kPlannerCases = 1100;

constexpr double kAmounts[] = {0.25, 0.5, 1.0};

/// The roles do not depend on the amount, so a take that is shaped several times records them once.
constexpr Shaping shapingBy(double amount, bool trained = true) {
    // The comparison is exact, which works because the callers pass the literal 1.0. A list of
    // amounts without 1.0 would record no roles at all.
    return {.amount = amount, .trained = trained, .roles = amount == 1.0};
}

/// Records one shaping, under `name` and its amount, and gives what a planner needs to carry it out.
PlanNotes addShape(VelocitySets& sets, std::string_view name, const Selection& take, Shaping shaping) {
    Answered shape = jShape(fmt::format("{}/a{}", name, jd(shaping.amount)), take, shaping);
    // Only the record is moved out; the answer stays intact for the planner input below.
    sets.shape.push_back(std::move(shape.record));
    return planInput(take.notes, shape.answer);
}

void addPlan(VelocitySets& sets, std::string_view name, const PlanNotes& notes, std::int64_t maxSteps = kStepLimit,
             bool velocityFilter = true) {
    // Besides the record, the steps of every plan are gathered in `sets.steps`.
    sets.planVelocities.push_back(jPlanVel(name, notes, maxSteps, velocityFilter, sets.steps));
}

void addInstance(VelocitySets& sets, const veltrain::VInstance& instance) {
    const std::string name = fmt::format("scenario/{}/{}/{}{}", instance.sc.family, vProfileText(instance.profile),
                                         instance.seed, instance.heldOut ? "/heldout" : "");
    const Selection take{
        .notes = instance.notes, .tempo = instance.sc.tempoList(), .timesig = instance.sc.signatureList()};
    for (const double amount : kAmounts) {
        const PlanNotes changes = addShape(sets, name, take, shapingBy(amount));
        // All three amounts are shaped, but only the full change is planned.
        if (amount == 1.0) addPlan(sets, name, changes);
    }
    // Only seeds that leave 1 when divided by 4 go on to the default parameters: seed 5 does, seed
    // 6 does not.
    if (instance.seed % 4 != 1) return;
    // This is built by hand because `shapingBy` would turn the roles on at amount 1.0. The record
    // gets its own name ending, and its answer is not planned.
    const Shaping untrained{.amount = 1.0, .trained = false, .roles = false};
    sets.shape.push_back(jShape(name + "/default-params", take, untrained).record);
}

void addScenarioCases(VelocitySets& sets) {
    for (const bool test : {false, true}) {
        for (const veltrain::VInstance& instance : veltrain::vInstances(test)) addInstance(sets, instance);
    }
}

/// Random selections. Half their change is planned, with some notes unselected and at times few steps or no filter.
void addRuleCases(VelocitySets& sets) {
    constexpr std::int64_t kNumerators[] = {4, 3, 6, 12, 2, 5, 9, 7};
    constexpr std::int64_t kTightLimits[] = {2, 4, 8};
    VRng rng(kRulesState);
    for (std::int64_t index = 0; index < kRuleCases; ++index) {
        const std::string name = fmt::format("rules/{}", index);
        const Selection take = randomSelection(rng, kNumerators);
        for (const double amount : kAmounts) {
            // Indices ending in 9 use the default parameters, which makes 25 of the 250 cases.
            PlanNotes changes = addShape(sets, name, take, shapingBy(amount, /*trained=*/index % 10 != 9));
            if (amount != 0.5) continue;
            // The draws from here on happen once per selection, at amount 0.5. Moving them, or
            // planning a further amount, would change every later selection, since they share
            // `rng`.
            for (RVVelPlanNote& note : changes) note.selected = rng.chance(0.9);
            // The limit is drawn only for every fifth index, after the notes are selected. The
            // conditions overlap on purpose of variety: index 15 has a tight limit and no velocity
            // filter, index 5 only the tight limit.
            const std::int64_t maxSteps = index % 5 == 0 ? rng.pick(kTightLimits) : kStepLimit;
            addPlan(sets, name, changes, maxSteps, /*velocityFilter=*/index % 4 != 3);
        }
    }
}

// Places each target at its quantized position and length, while track, pitch and velocity come
// from the note it points to. The result follows the order of the targets, and so do the
// velocities that are shaped from it.
Selection quantizedSelection(const CoreResult& result) {
    const auto atTarget = [&](const RVTarget& target) {
        const RVNote& note = result.c.notes[target.index];
        return RVVelNote{
            .track = note.track, .pitch = note.pitch, .pos = target.tpos, .len = target.tlen, .vel = note.vel};
    };
    return {.notes = mapped(result.targets, atTarget), .tempo = result.c.tempo, .timesig = result.c.ts};
}

/// Every fifth quantized take, if it has enough notes to be shaped.
void addQuantizedCases(VelocitySets& sets, VRng& rng, std::span<const CoreResult> results) {
    // Candidates are the indices 2, 7, 12 and so on; one with fewer than three targets is passed
    // over, not replaced by its neighbour.
    Indices chosen = indicesWhere(
        results.size(), [&](std::size_t index) { return index % 5 == 2 && results[index].targets.size() >= 3; });
    // The minimum matters: resizing a shorter list to the limit would fill it up with index 0.
    chosen.resize(std::min(chosen.size(), kMostQuantizedCases));
    for (const std::size_t index : chosen) {
        const std::string name = "core/" + results[index].c.name;
        // Each take is shaped just once here, at a drawn amount, so the roles are recorded
        // whatever the amount is.
        const Shaping shaping{.amount = rng.pick(kAmounts), .trained = true, .roles = true};
        addPlan(sets, name, addShape(sets, name, quantizedSelection(results[index]), shaping));
    }
}

/// Without tempo or signature, and with amounts beyond 0...1 too.
void addEdgeCases(VelocitySets& sets) {
    const auto drawnIn = [](std::int64_t nth) {
        // The product is taken before the remainder, so the third note has 60 + 14 % 12 = 62 and
        // all pitches stay within 60 to 71. Each note ends 10 ticks before the next, and all have
        // velocity 80.
        return RVVelNote{.track = 0, .pitch = 60 + 7 * nth % 12, .pos = 120 * nth, .len = 110, .vel = 80};
    };
    const std::pair<std::string_view, std::vector<RVVelNote>> takes[] = {
        {"edge/out-of-range-and-short-tracks",
         {{0, 60, 0, 100, 0},
          {0, 62, 120, 100, 200},
          {0, 64, 240, 100, 64},
          {1, 60, 0, 100, 90},
          {1, 60, 480, 100, 90}}},
        {"edge/flat-drawn-in", generated(24, drawnIn)},
        {"edge/empty", {}},
    };
    for (const auto& [name, notes] : takes) {
        // The changes that `addShape` returns are dropped, so these takes add shaping records but
        // no plans.
        for (const double amount : {-0.5, 0.0, 0.25, 0.5, 1.0, 1.7})
            addShape(sets, name, {.notes = notes}, shapingBy(amount));
    }
}

void addPlannerCases(VelocitySets& sets, VRng& rng) {
    constexpr std::int64_t kTightLimits[] = {0, 1, 2, 3, 5, 8, 16};
    for (std::size_t index = 0; index < kPlannerCases; ++index) {
        // These notes go to the planner without being shaped first. The limit is drawn after the
        // case, and only for every ninth index; it may be 0.
        const LookAlikeCase drawn = lookAlikeCase(rng, index);
        const std::int64_t maxSteps = index % 9 == 0 ? rng.pick(kTightLimits) : kStepLimit;
        addPlan(sets, fmt::format("planalone/{}", index), toldNotes(drawn.notes), maxSteps, drawn.velocityFilter);
    }
}

}  // namespace

VelocitySets velocitySets(std::span<const CoreResult> results) {
    // The planner cases go on where the quantized cases leave this generator. A different number
    // of chosen takes therefore changes every planner case too.
    VRng rng(kVelocityState);
    VelocitySets sets;
    addScenarioCases(sets);
    addRuleCases(sets);
    addQuantizedCases(sets, rng, results);
    addEdgeCases(sets);
    addPlannerCases(sets, rng);
    return sets;
}

}  // namespace rilvo::suites
