/*
 * Makes material for testing a planner: notes as played, where each should go, and a truth of
 * fractional starts and lengths behind the played ticks. PlanCases::next() draws a profile, steps
 * a cursor from onset to onset and scatters each played note around its target; the generator's
 * state carries over from case to case. The other functions collect such cases, build plan notes
 * or truths from existing material, or draw time signatures.
 */
#include "suites/cases/plan_cases.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "engine/model/arithmetic.hpp"
#include "engine/model/grouping.hpp"
#include "engine/model/time_base.hpp"

namespace rilvo::suites {
namespace {

using veltrain::VRng;

/// A manner of playing.
struct Profile {
    double spread;                   ///< Standard deviation of the played starts, ticks.
    Tick grid = 1;                   ///< Targets are floored to a multiple of this.
    std::int64_t notesPerOnset = 1;  ///< How many notes in a row share one target.
};

constexpr Profile kProfiles[] = {
    {.spread = 25.0, .grid = 120},        {.spread = 25.0}, {.spread = 6.0}, {.spread = 90.0},
    {.spread = 20.0, .notesPerOnset = 3},
};
constexpr Tick kOnsetSteps[] = {120, 120, 240, 160, 80, 60, 480};
constexpr double kBaseLengths[] = {60, 110, 230, 400, 900};

/// Every player is this many ticks early on average.
constexpr double kRush = 10.0;
/// Standard deviation of the played lengths, ticks.
constexpr double kLengthSpread = 20.0;
constexpr Tick kShortestLength = 10;

template <class Table>
auto pickByModulo(LcgRng& rng, const Table& table) {
    return table[rng.modulo(std::ssize(table))];
}

/// Not `RVRandom::gauss` times `spread`: this one scales the radius first, and so rounds differently.
double scatter(LcgRng& rng, double spread) {
    // The floor keeps the logarithm finite and limits the error to about 6.4 times `spread`.
    const double radial = std::max(rng.millionths(), 1e-9);
    const double angular = rng.millionths();
    return std::cos(kTwoPi * angular) * (spread * std::sqrt(-2.0 * std::log(radial)));
}

/// Some notes land within a tick of their target, where a planner must tell "near enough" from "wrong".
Tick playedStart(LcgRng& rng, Tick target, const Profile& profile) {
    // Drawn even when a near miss replaces it; the extra modulo draw is made only for a near miss.
    const Tick error = truncToInt(scatter(rng, profile.spread) - kRush);
    return target + (rng.millionths() < 0.15 ? rng.modulo(3) - 1 : error);
}

Tick targetLength(LcgRng& rng, Tick played) {
    const auto nearestMultiple = [&](Tick grid) {
        return roundToInt(static_cast<double>(played) / static_cast<double>(grid)) * grid;
    };
    // The lower bounds keep a short note from a target of zero: 10 played ticks give 10, 20 or 40,
    // while 85 give 85, 60 or 80.
    const Tick choices[] = {played, std::max<Tick>(20, nearestMultiple(60)), std::max<Tick>(40, nearestMultiple(40))};
    return pickByModulo(rng, choices);
}

RVPlanNote playedNote(LcgRng& rng, Tick target, const Profile& profile) {
    const Tick pos = playedStart(rng, target, profile);
    const double baseLength = pickByModulo(rng, kBaseLengths);
    // A base of 60 with a scatter of -55 would leave 5 ticks, so the bound makes it 10.
    const Tick len = std::max(kShortestLength, truncToInt(scatter(rng, kLengthSpread) + baseLength));
    const Tick tlen = targetLength(rng, len);
    const std::int64_t pitch = rng.modulo(41) + 40;
    return {.pos = pos, .len = len, .pitch = pitch, .tpos = target, .tlen = tlen};
}

/// The value at `share` (0...1) of the range that rounds to `ticks`.
double unrounded(Tick ticks, double share) {
    // For 100 ticks a share of 0 gives 99.5, the lowest value that still rounds up to 100.
    return (static_cast<double>(ticks) - 0.5) + share * kMostOfATick;
}

}  // namespace

PlanCase PlanCases::next() {
    const std::int64_t count = rng_.modulo(60) + 1;
    const Profile profile = pickByModulo(rng_, kProfiles);
    Tick cursor = rng_.modulo(51) * kWholeNote;

    PlanCase drawn;
    drawn.notes.reserve(static_cast<std::size_t>(count));
    for (std::int64_t index = 0; index < count; ++index) {
        if (index % profile.notesPerOnset == 0) cursor += pickByModulo(rng_, kOnsetSteps);
        // The cursor itself is not floored, so no part of a step is lost and neighbours may share
        // a target: on a grid of 120, cursors of 120 and 180 both give 120.
        const RVPlanNote note = playedNote(rng_, cursor - cursor % profile.grid, profile);
        const double pos = unrounded(note.pos, rng_.millionths());
        const double len = unrounded(note.len, rng_.millionths());
        // Without drawn velocities no draw is spent, so from the same generator state the two
        // settings part ways after the first note.
        const std::int64_t vel = velocities_ == Velocities::drawn ? rng_.modulo(kMaxVelocity) + 1 : 0;
        drawn.notes.push_back({.note = note, .truth = {.pos = pos, .len = len, .pitch = note.pitch, .vel = vel}});
    }
    return drawn;
}

std::vector<PlanCase> selftestPlanCases(std::size_t count) {
    PlanCases source(PlanCases::Velocities::drawn);
    std::vector<PlanCase> cases(count);
    for (PlanCase& planCase : cases) planCase = source.next();
    return cases;
}

std::vector<RVPlanNote> planNotesFor(std::span<const RVNote> take, std::span<const RVTarget> targets) {
    return mapped(targets, [&](const RVTarget& target) {
        // `index` must lie within the take, as the span does not check it. Notes that no target
        // points to are left out.
        const RVNote& note = take[target.index];
        return RVPlanNote{
            .pos = note.pos, .len = note.len, .pitch = note.pitch, .tpos = target.tpos, .tlen = target.tlen};
    });
}

std::vector<RVSimNote> truthFor(std::span<const RVPlanNote> notes, VRng& rng) {
    return mapped(notes, [&](const RVPlanNote& note) {
        const double pos = unrounded(note.pos, rng.unit());
        const double len = unrounded(note.len, rng.unit());
        const std::int64_t vel = rng.between(kMinVelocity, kMaxVelocity);
        return RVSimNote{.pos = pos, .len = len, .pitch = note.pitch, .vel = vel};
    });
}

std::vector<RVTimeSig> randomTimesig(VRng& rng) {
    constexpr double kChangeBeats[] = {4, 6, 8, 12};
    std::vector<RVTimeSig> timesig{rng.pick(feelMeters)};
    if (rng.chance(0.2)) {
        RVTimeSig change = rng.pick(feelMeters);
        // Chosen without regard to the first metre, so it may fall inside a bar, as beat 4 does in
        // 3/4.
        change.beat = rng.pick(kChangeBeats);
        timesig.push_back(change);
    }
    if (rng.chance(0.05)) timesig.clear();
    return timesig;
}

}  // namespace rilvo::suites
