#include "bench/takes.hpp"

#include <algorithm>
#include <array>
#include <iterator>

#include "engine/model/arithmetic.hpp"
#include "engine/model/random.hpp"

namespace rilvo::bench {
namespace {

constexpr std::array<Tick, 6> kSubdivisions{480, 240, 240, 120, 120, 160};
constexpr double kTimingSpread = 10.0;  ///< Ticks.
// A note is held for 70 to 105 % of its written length.
constexpr double kShortestHeld = 0.7;
constexpr double kFurtherHeld = 0.35;
constexpr double kMeanVelocity = 75.0;
constexpr double kVelocitySpread = 12.0;  ///< Standard deviation.

RVNote played(RVRandom& random, Tick pos, Tick length, std::int64_t pitch) {
    const Tick startError = roundToInt(random.gauss() * kTimingSpread);
    const double held = kShortestHeld + kFurtherHeld * random.unit();
    const std::int64_t velocity = clampVelocity(roundToInt(kMeanVelocity + kVelocitySpread * random.gauss()));
    const Tick len = roundToInt(held * static_cast<double>(length));
    return {.pos = pos + startError, .len = len, .pitch = pitch, .vel = velocity, .sel = true, .track = 0};
}

/// A bar of 4/4 before the first note, so that a note played early still has room.
constexpr Tick kLeadIn = 4 * rvPPQ;

// The chords of the played take: a root, its fifth and its minor seventh, every other beat and held for two.
constexpr Tick kChordLength = 2 * rvPPQ;
constexpr std::int64_t kLowestChordRoot = 41;
constexpr std::uint64_t kChordRoots = 8;
constexpr std::array<std::int64_t, 3> kChordIntervals{0, 7, 10};
// Its melody moves by up to a major third at a time, either way, from pitch 62 to 88, above the chords.
constexpr std::int64_t kFirstMelodyPitch = 72;
constexpr std::int64_t kLargestMelodyStep = 4;
constexpr std::int64_t kLowestMelodyPitch = 62;
constexpr std::int64_t kHighestMelodyPitch = 88;

constexpr Tick kLineStep = rvPPQ / 2;
constexpr std::uint64_t kLineJitter = 20;  ///< Ticks either way.
constexpr std::int64_t kLowestLinePitch = 48;
constexpr std::uint64_t kLinePitches = 37;  ///< Up to pitch 84.
constexpr Tick kShortestLineNote = 200;
constexpr std::uint64_t kLineLengths = 60;  ///< Up to a little longer than the step.
constexpr std::int64_t kSoftestLineNote = 60;
constexpr std::uint64_t kLineVelocities = 40;

}  // namespace

Take eighthsTake(std::int64_t noteCount) {
    RVRandom random{15};
    Take take{.tempo = {{.beat = 0.0, .bpm = 120.0}}};
    for (std::int64_t note = 0; note < noteCount; ++note) {
        const auto offset = static_cast<Tick>(random.next() % (2 * kLineJitter + 1)) - static_cast<Tick>(kLineJitter);
        const auto pitch = kLowestLinePitch + static_cast<std::int64_t>(random.next() % kLinePitches);
        const Tick length = kShortestLineNote + static_cast<Tick>(random.next() % kLineLengths);
        const auto velocity = kSoftestLineNote + static_cast<std::int64_t>(random.next() % kLineVelocities);
        take.notes.push_back({.pos = kLeadIn + note * kLineStep + offset,
                              .len = length,
                              .pitch = pitch,
                              .vel = velocity,
                              .sel = true,
                              .track = 0});
    }
    return take;
}

Take playedTake(std::int64_t noteCount) {
    RVRandom random{1};
    Take take;
    std::int64_t pitch = kFirstMelodyPitch;
    for (Tick beat = kLeadIn; std::ssize(take.notes) < noteCount; beat += rvPPQ) {
        if (beat % kChordLength == 0) {
            const std::int64_t root = kLowestChordRoot + static_cast<std::int64_t>(random.next() % kChordRoots);
            for (const std::int64_t interval : kChordIntervals)
                take.notes.push_back(played(random, beat, kChordLength, root + interval));
        }
        const Tick subdivision = kSubdivisions[random.next() % kSubdivisions.size()];
        for (Tick pos = beat; pos < beat + rvPPQ; pos += subdivision) {
            const auto step =
                static_cast<std::int64_t>(random.next() % (2 * kLargestMelodyStep + 1)) - kLargestMelodyStep;
            pitch = std::clamp<std::int64_t>(pitch + step, kLowestMelodyPitch, kHighestMelodyPitch);
            take.notes.push_back(played(random, pos, subdivision, pitch));
        }
    }
    take.notes.resize(static_cast<std::size_t>(noteCount));
    return take;
}

}  // namespace rilvo::bench
