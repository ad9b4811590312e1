// The quantizer's grid: 24 units to the beat, of which every third is straight and every fourth a triplet.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/model/note.hpp"

namespace rilvo::quantize {

/// A position or a distance in grid units. Positions count from the bar line before a track's first note.
using GridPos = std::int64_t;

inline constexpr GridPos kBeat = 24;
inline constexpr GridPos kEighth = 12;
inline constexpr GridPos kEighthTriplet = 8;
inline constexpr GridPos kSixteenth = 6;
inline constexpr GridPos kSixteenthTriplet = 4;
inline constexpr GridPos kThirtySecond = 3;

/// Further out than any position.
inline constexpr GridPos kOpen = 1'000'000'000;

/// Keeps a time that should lie exactly on a position from being rounded past it; grid units.
inline constexpr double kGridSlack = 1e-6;

/// Starts and signatures further out than this many beats are not used.
inline constexpr double kFurthestBeat = 1e7;

/// The positions from `lo` to `hi`, both included.
struct GridRange {
    GridPos lo = -kOpen;
    GridPos hi = kOpen;

    bool contains(GridPos position) const { return lo <= position && position <= hi; }
    GridRange within(GridRange other) const { return {std::max(lo, other.lo), std::min(hi, other.hi)}; }
    bool operator==(const GridRange&) const = default;
};

constexpr double beatsOf(GridPos position) {
    return static_cast<double>(position) / kBeat;
}

constexpr bool onStraightGrid(GridPos barPhase) {
    return barPhase % kThirtySecond == 0;
}

constexpr bool onTripletGrid(GridPos barPhase) {
    return barPhase % kSixteenthTriplet == 0;
}

constexpr bool onEitherGrid(GridPos barPhase) {
    return onStraightGrid(barPhase) || onTripletGrid(barPhase);
}

/// The bar lines of a song, in grid units from its first signature.
class BarLines {
public:
    /// A bar lasts until its full length or the next signature, whichever comes first.
    struct Bar {
        GridPos start;
        GridPos end;
    };

    /// Takes the signatures in any order; one that makes no sense counts as 4/4, the default metre: the search needs a
    /// bar of some length, and reads no beats from it.
    explicit BarLines(std::span<const RVTimeSig> timesig);

    double firstBeat() const { return firstBeat_; }

    /// Before the first signature, its bars run on backward.
    Bar barAt(GridPos position) const;

private:
    struct Segment {
        GridPos start;
        GridPos barLength;
    };
    double firstBeat_ = 0.0;
    std::vector<Segment> segments_;
};

/// A song's bar lines as seen from one track's origin.
class Grid {
public:
    /// The origin is the start of the bar that holds `earliestBeat`.
    Grid(const BarLines& barLines, double earliestBeat);

    BarLines::Bar barAt(GridPos position) const;
    GridPos barPhase(GridPos position) const { return position - barAt(position).start; }

    /// A position in beats from the song start.
    double songBeat(GridPos position) const { return barLines_->firstBeat() + beatsOf(origin_ + position); }

    /// The first position at or after the song start.
    GridPos songStart() const;

private:
    const BarLines* barLines_;
    GridPos origin_;
};

/// The place inside its beat of a position at `barPhase`, when the beats are shifted by `offset`.
constexpr GridPos beatPhase(GridPos barPhase, GridPos offset) {
    return (barPhase + kBeat - offset) % kBeat;
}

/// The fine places of a beat, which a piece may use more or less often than pieces in general.
enum PhaseClass : std::size_t { kSixteenths, kThirtySeconds, kEighthTriplets, kSixteenthTriplets, kPhaseClassCount };

/// None for the beat itself and for the straight eighth.
std::optional<PhaseClass> phaseClass(GridPos phase, bool triplet);

/// The prior cost of a place in the beat.
double phaseCost(GridPos phase, bool triplet);
double phaseCost(PhaseClass phaseClass);

inline constexpr std::string_view kQuarterTripletName = "1/4T";

/// The coarsest grid of its kind that holds the position at `barPhase`.
std::string_view gridName(GridPos barPhase, bool triplet);

}  // namespace rilvo::quantize
