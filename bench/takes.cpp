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

RVNote played(RVRandom& random, Tick pos, Tick length, std::int64_t pitch) {
    const Tick startError = roundToInt(random.gauss() * kTimingSpread);
    const double held = 0.7 + 0.35 * random.unit();
    const std::int64_t velocity = clampVelocity(roundToInt(75.0 + 12.0 * random.gauss()));
    const Tick len = roundToInt(held * static_cast<double>(length));
    return {.pos = pos + startError, .len = len, .pitch = pitch, .vel = velocity, .sel = true, .track = 0};
}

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
        take.notes.push_back({.pos = 4 * rvPPQ + note * kLineStep + offset,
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
    std::int64_t pitch = 72;
    for (Tick beat = 4 * rvPPQ; std::ssize(take.notes) < noteCount; beat += rvPPQ) {
        if (beat % (2 * rvPPQ) == 0) {
            const auto root = static_cast<std::int64_t>(41 + random.next() % 8);
            for (const int interval : {0, 7, 10})
                take.notes.push_back(played(random, beat, 2 * rvPPQ, root + interval));
        }
        const Tick subdivision = kSubdivisions[random.next() % kSubdivisions.size()];
        for (Tick pos = beat; pos < beat + rvPPQ; pos += subdivision) {
            const auto interval = static_cast<std::int64_t>(random.next() % 9) - 4;
            pitch = std::clamp<std::int64_t>(pitch + interval, 62, 88);
            take.notes.push_back(played(random, pos, subdivision, pitch));
        }
    }
    take.notes.resize(static_cast<std::size_t>(noteCount));
    return take;
}

}  // namespace rilvo::bench
