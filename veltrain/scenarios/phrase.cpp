/*
 * Builds a melody in steps and supplies the terms from which its velocities are added up. Rhythms
 * become slots, vArch picks a climax among them and gives each slot a scale degree, and
 * Phrase::inMajor turns the degrees into pitches, all under one shared index. The curves of Phrase
 * divide by the time from the first note to the climax, so the climax must come later than the
 * first note. The two stress functions need no phrase and work from a note's place in its bar.
 */
#include "veltrain/scenarios/phrase.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/model/arithmetic.hpp"
#include "engine/model/grouping.hpp"
#include "engine/model/statistics.hpp"
#include "engine/model/time_base.hpp"

namespace rilvo::veltrain {
namespace {

/// The inner slot that is longest and nearest to the aim, a beat of length making up for a beat of distance.
std::size_t chooseClimax(std::span<const Slot> slots, double peakAt) {
    const auto first = static_cast<double>(slots.front().pos);
    const double aim = peakAt * (static_cast<double>(slots.back().pos) - first) + first;
    // A half note one beat from the aim scores 2 - 1 = 1, the same as a quarter note right on it.
    // On a tie the earlier slot stays.
    const auto merit = [&](const Slot& slot) {
        return toBeats(slot.dur) - std::abs(static_cast<double>(slot.pos) - aim) / rvPPQ;
    };
    std::size_t climax = 1;
    for (std::size_t index = 2; index + 1 < slots.size(); ++index) {
        if (merit(slots[index]) > merit(slots[climax])) climax = index;
    }
    return climax;
}

std::int64_t degreeBetween(std::int64_t from, std::int64_t to, double progress) {
    return from + roundToInt(progress * static_cast<double>(to - from));
}

}  // namespace

void appendRhythm(std::vector<Slot>& slots, Tick start, const Rhythm& rhythm) {
    for (const Tick duration : rhythm) {
        // Padding zeros are skipped, as an empty slot would become a note without length.
        if (duration > 0) slots.push_back({.pos = start, .dur = duration});
        start += duration;
    }
}

// Both sides of the arch are drawn to one degree below the peak and capped there, so jitter cannot
// produce a second climax. With first 2, peak 7 and the climax at index 4, index 2 lies on 4 and
// may move to 3 or 5.
Contour vArch(VRng& rng, std::span<const Slot> slots, const ArchPlan& plan) {
    const std::size_t climax = chooseClimax(slots, plan.peakAt);
    const std::size_t last = slots.size() - 1;
    const std::int64_t shoulder = plan.peak - 1;
    std::vector<std::int64_t> degrees(slots.size(), plan.peak);
    for (std::size_t index = 0; index <= last; ++index) {
        if (index == climax) continue;
        const std::int64_t line = index < climax
                                      ? degreeBetween(plan.first, shoulder, ratio(index, climax))
                                      : degreeBetween(shoulder, plan.last, ratio(index - climax, last - climax));
        const std::int64_t jitter = index == 0 || index == last ? 0 : rng.between(-1, 1);
        degrees[index] = std::min(line + jitter, shoulder);
    }
    return {.deg = std::move(degrees), .climax = climax};
}

Phrase Phrase::inMajor(std::int64_t root, std::vector<Slot> slots, const Contour& contour) {
    return {.slots = std::move(slots),
            .pitches = mapped(contour.deg, [&](std::int64_t degree) { return vScale(root, degree); }),
            .climax = contour.climax};
}

double Phrase::meanPitch() const {
    return mean(pitches);
}

// Pitch 60 for 480 ticks and 67 for 960 give 64.67, where the plain mean is 63.5.
double Phrase::soundingPitch() const {
    std::int64_t weighted = 0;
    Tick duration = 0;
    for (std::size_t index = 0; index < size(); ++index) {
        weighted += pitches[index] * slots[index].dur;
        duration += slots[index].dur;
    }
    return ratio(weighted, duration);
}

double Phrase::ramp(Tick pos) const {
    const Tick first = slots.front().pos;
    const Tick peak = slots[climax].pos;
    const Tick last = slots.back().pos;
    // Holds later positions at the last note. When the climax is itself the last note, this also
    // keeps the falling branch, with its division by zero, out of reach.
    pos = std::min(pos, last);
    return pos <= peak ? ratio(pos - first, peak - first) : 1.0 - ratio(pos - peak, last - peak);
}

// Exponents above 1 pull the middle of the ramp down: 0.5 becomes about 0.41 on the way up and
// 0.35 on the way down. A position before the first note would make the ramp negative and the
// power NaN.
double Phrase::swell(Tick pos) const {
    constexpr double kBuild = 1.3;
    constexpr double kRelease = 1.5;
    return std::pow(ramp(pos), pos <= slots[climax].pos ? kBuild : kRelease);
}

double Phrase::breath(Tick pos) const {
    return halfSine(ratio(pos - slots.front().pos, slots.back().pos - slots.front().pos));
}

double Phrase::fade(std::size_t index, double ofNextToLast, double ofLast) const {
    if (isLast(index)) return ofLast;
    return isLast(index + 1) ? ofNextToLast : 0.0;
}

VSNote Phrase::note(std::size_t index, Tick length, double target) const {
    return {.pos = slots[index].pos,
            .len = length,
            .pitch = pitches[index],
            .target = target,
            .accent = index == climax,
            .lead = true};
}

double metricStress(const BarStress& stress, Tick inBar, Tick beatGroup) {
    if (inBar == 0) return stress.downbeat;
    if (inBar % beatGroup == 0) return stress.strongBeat;
    return inBar % kQuarter == 0 ? stress.weakBeat : stress.offbeat;
}

double heldOverStress(Tick inBar, Tick duration, Tick beatGroup) {
    constexpr double kOverBeat = 4.0;
    constexpr double kOverStrongBeat = 3.0;
    // True if the note starts between two multiples of `period` and lasts beyond the next one.
    // From 240, a length of 480 crosses the beat at 480; a length of 240 just reaches it and does
    // not count.
    const auto crosses = [&](Tick period) { return inBar % period != 0 && inBar % period + duration > period; };
    if (inBar % kQuarter != 0) return crosses(kQuarter) ? kOverBeat : 0.0;
    return crosses(beatGroup) ? kOverStrongBeat : 0.0;
}

}  // namespace rilvo::veltrain
