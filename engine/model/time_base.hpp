// Ticks and beats, and the tempo and the signature in force at a tick.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/model/arithmetic.hpp"
#include "engine/model/note.hpp"

namespace rilvo {

inline constexpr double kDefaultBpm = 120.0;
/// The tempo in force where a take states none.
inline constexpr RVTempo kDefaultTempo{.beat = 0.0, .bpm = kDefaultBpm};
inline constexpr RVTimeSig kDefaultTimeSig{.beat = 0.0, .num = 4, .den = 4};
inline constexpr double kMsPerMinute = 60000.0;
inline constexpr Tick kWholeNote = 4 * rvPPQ;

/// Two times closer than this many beats are the same time.
inline constexpr double kSameTime = 1e-9;

constexpr double toBeats(Tick ticks) {
    return static_cast<double>(ticks) / static_cast<double>(rvPPQ);
}

inline Tick toTicks(double beats) {
    return roundToInt(beats * static_cast<double>(rvPPQ));
}

constexpr double ticksPerMs(double bpm) {
    return bpm / kMsPerMinute * static_cast<double>(rvPPQ);
}

/// Tempo or signature changes in the order of time; of two on one beat, the one listed later stays the later one.
template <class Change>
std::vector<Change> sortedByBeat(std::span<const Change> changes) {
    const auto earlier = [](const Change& left, const Change& right) { return left.beat < right.beat; };
    std::vector<Change> sorted(changes.begin(), changes.end());
    if (!std::is_sorted(sorted.begin(), sorted.end(), earlier)) std::stable_sort(sorted.begin(), sorted.end(), earlier);
    return sorted;
}

/// The tempo in force at any tick, in logarithmic time.
///
/// The list is read in the caller's order: a change takes effect once it and every change listed before it have been
/// reached. For a sorted list that is the last change at or before the tick.
class TempoMap {
public:
    explicit TempoMap(std::span<const RVTempo> changes);

    /// As stored, also when 0 or negative; 120 before the first change.
    double bpmAt(Tick tick) const;

private:
    std::vector<RVTempo> changes_;  ///< Each with the beat at which it takes effect, so ascending.
};

/// Eighths in a number of 6 or more that three divides (6/8, 9/8, 12/8, 15/8 ...), counted in dotted quarters: the
/// metre as humanize and the players' pieces count it. The velocity model's `rvvMeter` hears shorter notes so too
/// (6/16), and the quantizer knows bars, not beats.
constexpr bool isCompound(std::int64_t num, std::int64_t den) {
    return den == 8 && num > 5 && num % 3 == 0;
}

/// The beat that a player counts: a dotted quarter in a compound metre, else the denominator's note; 0 for a
/// denominator beyond 1920. `den` is at least 1.
constexpr Tick countedBeat(std::int64_t num, std::int64_t den) {
    return (isCompound(num, den) ? 3 : 1) * kWholeNote / den;
}

/// A signature and the tick from which its bars count.
struct Signature {
    Tick start;
    std::int64_t num;
    std::int64_t den;
};

/// The signature in force at any tick, in logarithmic time. The list is read as `TempoMap` reads its own.
class SignatureMap {
public:
    explicit SignatureMap(std::span<const RVTimeSig> changes);

    /// As stored, whatever its numbers; 4/4 from tick 0 before the first change.
    Signature at(Tick tick) const;

private:
    struct Change {
        Tick takesEffect;
        Signature signature;
    };
    std::vector<Change> changes_;
};

}  // namespace rilvo
