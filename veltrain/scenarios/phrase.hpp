// What the melodic scenarios are made of: rhythms, arched contours, and the dynamics that they have in common.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "veltrain/rng.hpp"
#include "veltrain/scenarios/notation.hpp"
#include "veltrain/scenarios/scenario.hpp"

namespace rilvo::veltrain {

/// The time that one note of a melody takes up.
struct Slot {
    Tick pos;
    Tick dur;  ///< The slots of a rhythm lie end to end.
};

/// Up to four durations; the unused ones are 0.
using Rhythm = std::array<Tick, 4>;

/// Lays the durations of `rhythm` end to end from `start`.
void appendRhythm(std::vector<Slot>& slots, Tick start, const Rhythm& rhythm);

/// The outline of an arch, in scale degrees.
struct ArchPlan {
    std::int64_t first;
    std::int64_t peak;
    std::int64_t last;
    double peakAt;  ///< Where the climax is wanted, from 0 (the first slot) to 1 (the last).
};

struct Contour {
    std::vector<std::int64_t> deg;  ///< One degree per slot.
    std::size_t climax;             ///< The only slot that reaches the peak; never the first.
};

/// A line that rises unevenly to a long note near `peakAt` and falls again. Needs at least two slots.
Contour vArch(VRng& rng, std::span<const Slot> slots, const ArchPlan& plan);

/// A melody with a climax after its first note.
struct Phrase {
    std::vector<Slot> slots;
    std::vector<std::int64_t> pitches;  ///< One per slot.
    std::size_t climax;

    /// `contour` in the major scale on `root`.
    static Phrase inMajor(std::int64_t root, std::vector<Slot> slots, const Contour& contour);

    std::size_t size() const { return slots.size(); }
    bool isLast(std::size_t index) const { return index + 1 == size(); }

    double meanPitch() const;
    /// The mean in which every note counts by its duration.
    double soundingPitch() const;

    /// Straight from 0 at the first note to 1 at the climax and back to 0 at the last note, where it stays.
    double ramp(Tick pos) const;
    /// `ramp`, bent so that the loudness gathers around the climax.
    double swell(Tick pos) const;
    /// Half a sine wave from the first note to the last.
    double breath(Tick pos) const;

    /// The velocity that a note gives up as the phrase dies away; 0 before the last two.
    double fade(std::size_t index, double ofNextToLast, double ofLast) const;

    /// A melody note of the score; the climax is its accent.
    VSNote note(std::size_t index, Tick length, double target) const;
};

/// What a note gains by where it starts in the bar, in velocity steps.
struct BarStress {
    double downbeat;
    double strongBeat;
    double weakBeat;  ///< Any other quarter note.
    double offbeat;
};

/// The stress of a note that starts `inBar` ticks after its bar line. Strong beats are `beatGroup` ticks apart.
double metricStress(const BarStress& stress, Tick inBar, Tick beatGroup);

/// The stress of a syncopation: an offbeat note held over the next beat, or a weak beat held over the next strong one.
/// Strong beats are `beatGroup` ticks apart.
double heldOverStress(Tick inBar, Tick duration, Tick beatGroup);

}  // namespace rilvo::veltrain
