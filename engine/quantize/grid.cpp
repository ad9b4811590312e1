/*
 * Turns time signatures into bar segments measured in grid units, shifts them to a track's origin,
 * and prices and names places on the grid. BarLines sorts its segments once, and barAt then finds
 * a bar by binary search. Grid adds its origin before asking BarLines and subtracts it from the
 * answer. It keeps only a pointer, so the BarLines must outlive it.
 */
#include "engine/quantize/grid.hpp"

#include <array>
#include <cmath>
#include <iterator>
#include <tuple>

#include "engine/model/time_base.hpp"
#include "engine/quantize/params.hpp"

namespace rilvo::quantize {
namespace {

GridPos barLengthOf(const RVTimeSig& signature) {
    constexpr double kWholeNoteBeats = 4.0;
    constexpr double kLongestBar = 2 * kFurthestBeat * kBeat;  // holds every usable note
    constexpr GridPos kCommonTimeBar = 4 * kBeat;              // of a signature that cannot be used
    if (signature.num < 1 || signature.den < 1) return kCommonTimeBar;
    // Computed in double, so a huge numerator cannot overflow: 7/8 gives 7 * 4 * 24 / 8 = 84
    // units. The lower clamp of 1 keeps barAt from dividing by zero.
    const double length =
        static_cast<double>(signature.num) * kWholeNoteBeats * kBeat / static_cast<double>(signature.den);
    return truncToInt(std::clamp(roundHalfUp(length), 1.0, kLongestBar));
}

std::vector<RVTimeSig> usableInOrder(std::span<const RVTimeSig> timesig) {
    std::vector<RVTimeSig> usable;
    // A NaN beat fails this comparison too, so the sort below never sees one.
    std::copy_if(timesig.begin(), timesig.end(), std::back_inserter(usable),
                 [](const RVTimeSig& signature) { return std::abs(signature.beat) <= kFurthestBeat; });
    if (usable.empty()) usable.push_back(kDefaultTimeSig);
    std::sort(usable.begin(), usable.end(), [](const RVTimeSig& left, const RVTimeSig& right) {
        return std::tie(left.beat, left.num, left.den) < std::tie(right.beat, right.num, right.den);
    });
    return usable;
}

}  // namespace

BarLines::BarLines(std::span<const RVTimeSig> timesig) {
    const std::vector<RVTimeSig> signatures = usableInOrder(timesig);
    firstBeat_ = signatures.front().beat;
    for (const RVTimeSig& signature : signatures) {
        const GridPos start = truncToInt(roundHalfUp((signature.beat - firstBeat_) * kBeat));
        // Of signatures that round to one position, the last in sorted order wins. Starts thus
        // rise strictly from 0, as the search in barAt requires.
        if (!segments_.empty() && segments_.back().start == start) segments_.pop_back();
        segments_.push_back({.start = start, .barLength = barLengthOf(signature)});
    }
}

BarLines::Bar BarLines::barAt(GridPos position) const {
    // Searching from the second segment leaves the first to serve all earlier positions: with
    // 96-unit bars, -10 has floorMod 86 and lies in the bar from -96 to 0.
    const auto next = std::partition_point(segments_.begin() + 1, segments_.end(),
                                           [&](const Segment& segment) { return segment.start <= position; });
    const Segment& segment = *std::prev(next);
    const GridPos start = position - floorMod(position - segment.start, segment.barLength);
    const GridPos fullEnd = start + segment.barLength;
    return {start, next == segments_.end() ? fullEnd : std::min(fullEnd, next->start)};
}

Grid::Grid(const BarLines& barLines, double earliestBeat)
    : barLines_(&barLines), origin_(barLines.barAt(floorToInt((earliestBeat - barLines.firstBeat()) * kBeat)).start) {}

BarLines::Bar Grid::barAt(GridPos position) const {
    const BarLines::Bar bar = barLines_->barAt(origin_ + position);
    return {bar.start - origin_, bar.end - origin_};
}

GridPos Grid::songStart() const {
    // Without the slack, a product a hair above 24 would be rounded up to 25.
    return ceilToInt(-barLines_->firstBeat() * kBeat - kGridSlack) - origin_;
}

std::optional<PhaseClass> phaseClass(GridPos phase, bool triplet) {
    if (phase == 0 || (!triplet && phase == kEighth)) return std::nullopt;
    if (triplet) return phase % kEighthTriplet == 0 ? kEighthTriplets : kSixteenthTriplets;
    return phase % kSixteenth == 0 ? kSixteenths : kThirtySeconds;
}

double phaseCost(PhaseClass phaseClass) {
    // Indexed by PhaseClass, so the order must match the enum.
    constexpr std::array<double, kPhaseClassCount> kCosts{kParams.c_16, kParams.c_32, kParams.c_trip, kParams.c_sext};
    return kCosts[phaseClass];
}

double phaseCost(GridPos phase, bool triplet) {
    if (const std::optional<PhaseClass> fine = phaseClass(phase, triplet)) return phaseCost(*fine);
    return phase == 0 ? 0.0 : kParams.c_half;
}

std::string_view gridName(GridPos barPhase, bool triplet) {
    // The position can overrule the flag: 4 is named "1/16T" even when `triplet` is false, and 9
    // "1/32" even when it is true.
    if ((triplet && onTripletGrid(barPhase)) || !onStraightGrid(barPhase)) {
        return barPhase % kEighthTriplet == 0 ? "1/8T" : "1/16T";
    }
    if (barPhase % kBeat == 0) return "1/4";
    if (barPhase % kEighth == 0) return "1/8";
    return barPhase % kSixteenth == 0 ? "1/16" : "1/32";
}

}  // namespace rilvo::quantize
