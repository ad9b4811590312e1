#include "engine/quantize/beam_search.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/model/statistics.hpp"

namespace rilvo::quantize {
namespace {

constexpr double kImpossible = std::numeric_limits<double>::infinity();

/// An event's places are sought within this many standard deviations of where the paths expect it.
constexpr double kSearchWidth = 3.0;
/// Any range this wide holds a point of the straight grid; a narrower one is widened by the margin on either side.
constexpr GridPos kSureWidth = kThirtySecond;
constexpr GridPos kNarrowRangeMargin = 2;

/// What a place in the beat costs on one of the two grids.
struct PhasePrice {
    double cost = 0.0;
    GridPos longestApproach = 2 * kOpen;  ///< Reached by a longer step, the place is isolated.
    Leap leap;
    bool eighthTriplet = false;
};

/// An eighth triplet is lone when the steps to it and from it are both longer than two of its kind.
constexpr GridPos kLongestTripletStep = 2 * kEighthTriplet;
constexpr Leap kLeapFromLoneTriplet{.from = kLongestTripletStep + 1, .cost = kParams.c_lone};

PhasePrice priceOf(GridPos phase, bool triplet, const Style& style) {
    PhasePrice price{.cost = phaseCost(phase, triplet)};
    const std::optional<PhaseClass> fine = phaseClass(phase, triplet);
    if (fine) price.cost += style[*fine];
    price.eighthTriplet = fine == kEighthTriplets;
    if (fine == kThirtySeconds) {
        price.longestApproach = kThirtySecond;
        price.leap = {.from = kThirtySecond + 1, .cost = kParams.c_iso_post};
    } else if (fine == kSixteenthTriplets) {
        price.longestApproach = kSixteenthTriplet;
        price.leap = {.from = kEighthTriplet + 1, .cost = kParams.c_iso_post};
    }
    return price;
}

/// A cost that grows with the square of a distance.
class Parabola {
public:
    explicit Parabola(double sd) : weight_(0.5 / square(sd)) {}
    double at(double distance) const { return distance * (weight_ * distance); }

private:
    double weight_;
};

/// How one event's timing is judged.
struct Timing {
    double sd = 0.0;
    double weight = 0.0;
    double threshold = 0.0;  ///< Beyond it an error is an outlier, whose cost grows only linearly.
    double gain = 0.0;       ///< The share of an error that moves the tracked offset.
    double logTerm = 0.0;    ///< The price of being this uncertain, which lets noise levels compete.

    double costOf(double error) const {
        const double size = std::abs(error);
        return weight * (size <= threshold ? square(error) : (2.0 * threshold) * size - square(threshold));
    }
};

Timing timingFor(double variance, double gain, double mb) {
    const double sd = std::sqrt(variance);
    return {.sd = sd,
            .weight = 0.5 / variance,
            .threshold = kParams.huber * sd,
            .gain = gain,
            .logTerm = 0.5 * std::log(variance / square(mb))};
}

/// A place that the current event could take.
struct Candidate {
    GridPos q;       ///< Its position, grid units from the origin.
    GridPos beat_q;  ///< The position of the start of its beat, grid units.
    bool trip;       ///< Triplet: `q` is read as a point of the triplet grid.
    const PhasePrice& price;
    double deviation;  ///< Of the playing from it, beats.
};

/// The best way to a candidate.
struct Approach {
    const Path* from = nullptr;
    double cost = kImpossible;
    double off = 0.0;
};

class Pass {
public:
    Pass(const Ctx& ctx, const Hypothesis& hypothesis, Beam& beam)
        : ctx_(ctx),
          hypothesis_(hypothesis),
          beam_(beam),
          mb_(ctx.onsets.mb),
          late_(hypothesis.late_sd * mb_),
          early_(kParams.early_sd * mb_),
          tooShort_(kParams.dur_sd * mb_ * kBeat),
          floor_(ctx.onsets.fromSongStart ? ctx.onsets.grid.songStart() : -kOpen),
          variance_(priorOffset(mb_).var) {
        for (GridPos phase = 0; phase < kBeat; ++phase) {
            if (onStraightGrid(phase)) straightPrices_[phase] = priceOf(phase, false, hypothesis.adj);
            if (onTripletGrid(phase)) tripletPrices_[phase] = priceOf(phase, true, hypothesis.adj);
        }
        beam_.reset(priorOffset(mb_).mean);
    }

    void extendTo(std::size_t index) {
        index_ = index;
        event_ = &ctx_.ev[index];
        mergeWithPrevious_.reset();
        need_ = (event_->pdur / kParams.dur_f - kParams.dur_margin * mb_) * kBeat;
        expectTiming();
        if (event_->gr == GraceKind::unplaced) {
            offerDrops(0.0, 0.0, kNone);
        } else {
            const GridRange range = candidateRange();
            offerPlaces(range);
            if (event_->nach) offerNachschlags();
            if (event_->gr == GraceKind::optional) offerDrops(kParams.c_grace, kParams.c_grace2, event_->gnext);
            if (!beam_.anyOffered()) offerLastResorts(range);
        }
        beam_.advance(index);
    }

private:
    bool refining() const { return !hypothesis_.refined.empty(); }
    double expectedOffset(const Path& path) const { return refining() ? hypothesis_.refined[index_].mean : path.off; }
    bool justBefore(const Path& path) const { return index_ > 0 && path.ev == index_ - 1; }

    /// Neighbouring positions mostly share a bar.
    GridPos barPhase(GridPos position) {
        if (position < bar_.start || position >= bar_.end) bar_ = ctx_.onsets.grid.barAt(position);
        return position - bar_.start;
    }

    /// A Kalman filter's variance does not depend on what it observes, so one serves all paths.
    void expectTiming() {
        variance_ += driftInto(ctx_, index_);
        if (event_->hardPinned()) return;
        if (refining()) {
            timing_ = timingFor(hypothesis_.refined[index_].var, 0.0, mb_);
            return;
        }
        const double total = square(hypothesis_.noiseMs * mb_) + variance_;
        timing_ = timingFor(total, event_->gr == GraceKind::main ? variance_ / total : 0.0, mb_);
        variance_ *= 1.0 - timing_.gain;
    }

    GridRange expectedRange() const {
        const auto offsetOf = [&](const Path& path) { return expectedOffset(path); };
        const double reach = kSearchWidth * timing_.sd;
        const GridPos lo = ceilToInt((event_->t - largestOf(beam_.paths(), offsetOf) - reach) * kBeat);
        const GridPos hi = floorToInt((event_->t - smallestOf(beam_.paths(), offsetOf) + reach) * kBeat);
        if (hi - lo < kSureWidth) return {lo - kNarrowRangeMargin, hi + kNarrowRangeMargin};
        return {lo, hi};
    }

    bool holdsGridPoint(GridRange range) {
        for (GridPos position = range.lo; position <= range.hi; ++position) {
            if (onEitherGrid(barPhase(position))) return true;
        }
        return false;
    }

    GridRange candidateRange() {
        if (event_->hardPinned()) return {event_->pin->position, event_->pin->position};
        GridRange range = expectedRange().within(event_->bounds);
        if (range.lo > range.hi) range = event_->bounds;
        if (range.lo < floor_) range = {floor_, std::max(range.hi, floor_ + kSureWidth)};
        if (const GridRange near = range.within(event_->window); holdsGridPoint(near)) range = near;
        if (event_->pin != nullptr)
            range = {std::min(range.lo, event_->pin->position), std::max(range.hi, event_->pin->position)};
        return range;
    }

    Candidate candidateAt(GridPos position, bool triplet) {
        const GridPos phase = beatPhase(barPhase(position), hypothesis_.offset);
        return {.q = position,
                .beat_q = position - phase,
                .trip = triplet,
                .price = triplet ? tripletPrices_[phase] : straightPrices_[phase],
                .deviation = event_->t - beatsOf(position)};
    }

    /// Time does not run backward: a place can be reached from the paths at or before it.
    void offerPlaces(GridRange range) {
        const std::span<const Path> paths = beam_.paths();
        const Path* cheapest = paths.data();
        std::size_t reaching = 0;
        for (GridPos position = std::max(range.lo, paths.front().q); position <= range.hi; ++position) {
            const GridPos phase = barPhase(position);
            if (!onEitherGrid(phase)) continue;
            for (; reaching < paths.size() && paths[reaching].q <= position; ++reaching) {
                if (paths[reaching].cost < cheapest->cost) cheapest = &paths[reaching];
            }
            if (onStraightGrid(phase)) offer(candidateAt(position, false), paths.first(reaching), *cheapest);
            if (onTripletGrid(phase)) offer(candidateAt(position, true), paths.first(reaching), *cheapest);
        }
    }

    void offer(const Candidate& candidate, std::span<const Path> paths, const Path& cheapest) {
        Approach best;
        if (!event_->hardPinned()) best = timedApproach(candidate, paths, cheapest);
        if (event_->pinnedAt(candidate.q)) {
            const Approach kept = pinnedApproach(candidate, paths, cheapest);
            if (kept.cost < best.cost) best = kept;
        }
        if (best.from == nullptr) return;

        Path path = arriveAt(candidate, *best.from, best.cost, best.off);
        const GridPos step = candidate.q - best.from->q;
        if (step == 0) {
            path.first_t = best.from->first_t;
            path.leap = best.from->leap;
        } else if (candidate.price.eighthTriplet && step > kLongestTripletStep) {
            path.leap = kLeapFromLoneTriplet;
        }
        path.pending = stillPending(*best.from);
        beam_.append(path);
    }

    /// The event was played like any other: its timing counts, and corrects the tracked offset.
    Approach timedApproach(const Candidate& candidate, std::span<const Path> paths, const Path& cheapest) const {
        const auto errorOf = [&](const Path& path) { return candidate.deviation - expectedOffset(path); };
        Approach approach =
            bestApproach(candidate, paths, cheapest, [&](const Path& path) { return timing_.costOf(errorOf(path)); });
        if (approach.from == nullptr) return approach;
        const double error = std::clamp(errorOf(*approach.from), -timing_.threshold, timing_.threshold);
        const double unpin = event_->soft != nullptr ? event_->soft->unpin : 0.0;
        approach.off = approach.from->off + timing_.gain * error;
        approach.cost = (unpin + timing_.logTerm) + (candidate.price.cost + approach.cost);
        if (!refining()) approach.cost += offsetCost(approach.off);
        return approach;
    }

    /// The event was put on its pin on purpose, and says nothing about the player's timing.
    Approach pinnedApproach(const Candidate& candidate, std::span<const Path> paths, const Path& cheapest) const {
        Approach approach = bestApproach(candidate, paths, cheapest, [](const Path&) { return 0.0; });
        if (approach.from == nullptr) return approach;
        const double keep = event_->soft != nullptr ? event_->soft->keep : 0.0;
        approach.off = approach.from->off;
        approach.cost = keep + (candidate.price.cost + approach.cost) + offsetCost(approach.off);
        return approach;
    }

    /// No step has a negative cost. So once the cheapest path has set the mark, most others are out before they are
    /// priced.
    template <class TimingCost>
    Approach bestApproach(const Candidate& candidate, std::span<const Path> paths, const Path& cheapest,
                          TimingCost timingCost) const {
        Approach best{.cost = costWithStep(cheapest, candidate) + timingCost(cheapest)};
        if (best.cost < kImpossible) best.from = &cheapest;
        for (const Path& path : paths) {
            if (path.cost > best.cost || &path == &cheapest) continue;
            const double timing = timingCost(path);
            if (path.cost + timing > best.cost) continue;
            const double cost = costWithStep(path, candidate) + timing;
            if (cost < best.cost || (cost == best.cost && best.from != nullptr && &path < best.from))
                best = {&path, cost};
        }
        return best;
    }

    /// The cost of a path with the rhythm of one more step.
    double costWithStep(const Path& path, const Candidate& candidate) const {
        const GridPos step = candidate.q - path.q;
        double cost = path.cost;
        if (path.pending == index_) cost += kParams.c_merge_same;
        if (step == 0) {
            if (path.trip != candidate.trip) return kImpossible;
            cost += justBefore(path) ? mergeWithPrevious() : mergeCost(ctx_, path.ev, index_);
            // That would put the main note ahead of its own grace note.
            if (event_->glast != kNone && path.ev < event_->glast) cost += kParams.c_merge_same;
        } else {
            if (path.trip != candidate.trip) cost += switchCost(path, candidate);
            if (step > candidate.price.longestApproach) cost += kParams.c_iso;
            if (step >= path.leap.from) cost += path.leap.cost;
        }
        if (event_->pdur > 0 && justBefore(path)) {
            const double missing = need_ - static_cast<double>(step);
            if (missing > 0) cost += std::min(tooShort_.at(missing), kParams.dur_max);
            if (hypothesis_.gate != nullptr) cost += hypothesis_.gate->cost(index_, step);
        }
        return cost;
    }

    static double switchCost(const Path& path, const Candidate& candidate) {
        if (path.ev == kNone) return kParams.c_start_t;
        return path.beat_q == candidate.beat_q ? kParams.c_sw_in : kParams.c_sw;
    }

    /// Nobody plays far off the beat for long; a path that needs that has slipped by a grid point.
    double offsetCost(double offset) const {
        const double tooLate = offset - hypothesis_.late0 * mb_;
        if (tooLate > 0) return late_.at(tooLate);
        const double tooEarly = offset - kParams.early0 * mb_;
        return tooEarly < 0 ? early_.at(tooEarly) : 0.0;
    }

    void offerNachschlags() {
        for (const Path& path : beam_.paths()) {
            const bool inReach = event_->last - path.first_t <= ctx_.onsets.upTo(kParams.nach_tot);
            if (!justBefore(path) || !inReach || !event_->window.contains(path.q)) continue;
            Path trailing = continued(path, *event_->nach);
            trailing.ev = index_;
            trailing.nach = true;
            beam_.insert(trailing);
        }
    }

    /// The event stays a grace note, and then `chainNext` should too.
    void offerDrops(double cost, double costInChain, std::size_t chainNext) {
        for (const Path& path : beam_.paths()) {
            Path dropping = continued(path, path.pending == index_ ? costInChain : cost);
            dropping.pending = chainNext != kNone ? chainNext : stillPending(path);
            beam_.insert(dropping);
        }
    }

    /// No path reaches any place: the cheapest one steps back in time for free.
    void offerLastResorts(GridRange range) {
        if (!holdsGridPoint(range)) {
            const GridPos played = truncToInt(roundHalfUp(event_->t * kBeat));
            const GridPos phase = barPhase(played);
            const GridPos nearest = played - phase + (phase + 1) / kThirtySecond * kThirtySecond;
            offerLastResort(nearest, false);
            return;
        }
        for (GridPos position = range.lo; position <= range.hi; ++position) {
            if (onEitherGrid(barPhase(position))) offerLastResort(position, !onStraightGrid(barPhase(position)));
        }
    }

    void offerLastResort(GridPos position, bool triplet) {
        const Path& cheapest = beam_.cheapest();
        beam_.append(arriveAt(candidateAt(position, triplet), cheapest, cheapest.cost, cheapest.off));
    }

    double mergeWithPrevious() const {
        if (!mergeWithPrevious_) mergeWithPrevious_ = mergeCost(ctx_, index_ - 1, index_);
        return *mergeWithPrevious_;
    }

    std::size_t stillPending(const Path& path) const { return path.pending == index_ ? kNone : path.pending; }
    std::uint32_t positionOf(const Path& path) const {
        return static_cast<std::uint32_t>(&path - beam_.paths().data());
    }

    Path continued(const Path& path, double furtherCost) const {
        Path next = path;
        next.cost += furtherCost;
        next.back = positionOf(path);
        return next;
    }

    Path arriveAt(const Candidate& candidate, const Path& from, double cost, double off) const {
        return {.cost = cost,
                .off = off,
                .q = candidate.q,
                .beat_q = candidate.beat_q,
                .ev = index_,
                .first_t = event_->first,
                .leap = candidate.price.leap,
                .back = positionOf(from),
                .trip = candidate.trip};
    }

    const Ctx& ctx_;
    const Hypothesis hypothesis_;
    Beam& beam_;
    const double mb_;
    const Parabola late_;
    const Parabola early_;
    const Parabola tooShort_;  ///< For a step that the note before it does not fit into.
    const GridPos floor_;
    std::array<PhasePrice, kBeat> straightPrices_;
    std::array<PhasePrice, kBeat> tripletPrices_;

    double variance_;  ///< Of the tracked offset.
    BarLines::Bar bar_{0, 0};
    std::size_t index_ = 0;
    const Event* event_ = nullptr;
    /// The cost of putting the event on the grid point of the one before, worked out when first asked for.
    mutable std::optional<double> mergeWithPrevious_;
    double need_ = 0.0;  ///< The grid units that the duration of the event before asks of the step, where it tells.
    Timing timing_;
};

}  // namespace

Reading forward(const Ctx& ctx, const Hypothesis& hypothesis, Beam& beam) {
    Pass pass(ctx, hypothesis, beam);
    for (std::size_t event = 0; event < ctx.ev.size(); ++event) pass.extendTo(event);
    return {.cost = beam.cheapest().cost, .placement = beam.traceBack()};
}

}  // namespace rilvo::quantize
