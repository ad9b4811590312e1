/*
 * Derives a player's habits from a placement: how played durations compare with the grid steps
 * they are matched to, which places in the beat the piece favours, and how far the playing runs
 * ahead of or behind the grid. Durations become a capped cost per event and distance, place counts
 * become corrections to the prior costs, and offsets come from a forward and a backward filter
 * pass that share one drift model. Placements are indexed by event, so they need an entry for each
 * one, in the same order. Tuning values in milliseconds are converted to beats through `mb`.
 */
#include "engine/quantize/player_model.hpp"

#include <algorithm>
#include <cmath>

#include "engine/model/statistics.hpp"
#include "engine/quantize/params.hpp"

namespace rilvo::quantize {
namespace {

/// Turns a median absolute deviation into the standard deviation of a normal distribution.
constexpr double kDeviationToSd = 1.4826;

/// Steps are told apart up to this many standard deviations beyond the usual one and this many grid units further, and
/// at most up to the longest step.
constexpr double kPricedDeviations = 3.0;
constexpr GridPos kPricedMargin = 2;
constexpr GridPos kLongestPricedStep = 200;
/// A larger exponent reaches past every priced step already, and its exponential need not be trusted.
constexpr double kLargestExponent = 30.0;

/// The places of each phase class in one beat.
constexpr std::array<double, kPhaseClassCount> kPlacesPerBeat{2, 4, 2, 3};

/// The variance of an estimate that rests on nothing, and the one below which it rests on something.
constexpr double kUninformed = 1e9;
constexpr double kInformed = 1e8;

/// The offset that an event shows, if it was timed freely.
std::optional<double> observedOffset(const Event& event, const Place& place) {
    const bool onPin = event.hardPinned() || event.pinnedAt(place.q);
    // A pinned event already sits on its grid point, so its offset would pull the estimate towards
    // zero without telling how the player times free notes.
    if (!place.onGrid() || onPin || place.nach || event.gr != GraceKind::main) return std::nullopt;
    // Negative means early: an event at beat 0.98 placed on beat 1 shows -0.02.
    return event.t - beatsOf(place.q);
}

/// One step of a Kalman filter. With `robust`, an outlier counts for no more than one at the Huber threshold.
OffsetEstimate updated(OffsetEstimate estimate, double observed, double noise, bool robust) {
    const double gain = estimate.var / (noise + estimate.var);
    const double threshold = kParams.huber * std::sqrt(noise + estimate.var);
    const double residual = observed - estimate.mean;
    // With variance 0.0064 and noise 0.0036 the gain is 0.64 and the threshold 0.3, so a residual
    // of 0.5 moves the mean by 0.192 instead of 0.32. The variance shrinks equally either way.
    return {.mean = estimate.mean + gain * (robust ? std::clamp(residual, -threshold, threshold) : residual),
            .var = estimate.var * (1.0 - gain)};
}

}  // namespace

Articulation::Articulation(const Ctx& ctx, double usual, double spread) : usual_(usual) {
    constexpr double kRestCost = kParams.gate_w * kParams.gate_cap_rest;
    rows_ = mapped(ctx.ev, [&](const Event& event) {
        if (event.pdur <= 0) return Row{};
        // A fixed error in milliseconds weighs more on a short note: at 120 bpm, 20 ms is 0.04
        // beats, a log error of about 0.16 for a quarter of a beat but 0.04 for a whole one.
        Row row{.played = event.pdur * kBeat,
                .variance = square(spread) + square(kParams.dur_sd * ctx.onsets.mb / event.pdur),
                .longest = kLongestPricedStep,
                .restCost = kRestCost};
        // Solves for the distance at which the log ratio lies three deviations below `usual`. With
        // 12 units played, `usual` 0 and a deviation of 0.2, the reach is 12 * exp(0.6), about
        // 21.9, and `longest` becomes 23.
        const double exponent = kPricedDeviations * std::sqrt(row.variance) - usual;
        const double reach = row.played * std::exp(exponent);
        if (exponent < kLargestExponent && reach < kLongestPricedStep - kPricedMargin) {
            row.longest = floorToInt(reach) + kPricedMargin;
            row.restCost = std::min(surprise(row, row.longest), kRestCost);
        }
        return row;
    });
}

double Articulation::cost(std::size_t event, GridPos distance) const {
    const Row& row = rows_[event];
    if (distance >= row.longest) return row.restCost;
    // Distance 0 has to be caught here, since `surprise` divides by it; negative distances are not
    // allowed.
    return distance == 0 ? 0.0 : surprise(row, distance);
}

double Articulation::surprise(const Row& row, GridPos distance) const {
    const double overheld = std::log(row.played / static_cast<double>(distance)) - usual_;
    const double cap = overheld > 0 ? kParams.gate_cap : kParams.gate_cap_rest;
    // Half the squared deviation over the variance. At variance 0.04, a log ratio 0.4 above usual
    // costs 2, while one 0.4 below is cut from 2 to 1.5.
    return std::min((overheld * ((kParams.gate_w * 0.5) * overheld)) / row.variance, cap);
}

std::optional<Articulation> gateTables(const Ctx& ctx, const Placement& placement) {
    std::vector<double> samples;
    for (std::size_t event = 1; event < ctx.ev.size(); ++event) {
        const Place& from = placement[event - 1];
        const Place& to = placement[event];
        // `kNowhere` lies below every grid position, so the last test also drops steps into an
        // event without a place.
        if (ctx.ev[event].pdur <= 0 || !from.onGrid() || to.q <= from.q) continue;
        samples.push_back(std::log(ctx.ev[event].pdur * kBeat / static_cast<double>(GridPos{to.q} - from.q)));
    }
    if (samples.size() < kParams.gate_min_n) return std::nullopt;
    const double usual = upperMedian(samples);
    const double deviation = upperMedian(mapped(samples, [&](double sample) { return std::abs(sample - usual); }));
    // Medians keep a few odd steps from setting the norm. The floor matters when most samples
    // agree and the deviation is 0.
    return Articulation(ctx, usual, std::max(deviation * kDeviationToSd, kParams.gate_s_min));
}

Style styleAdjust(const Ctx& ctx, const Placement& placement, GridPos offset) {
    std::array<double, kPhaseClassCount> uses{};
    for (const Place& place : placement) {
        if (!place.onGrid()) continue;
        const GridPos phase = beatPhase(ctx.onsets.grid.barPhase(place.q), offset);
        if (const std::optional<PhaseClass> fine = phaseClass(phase, place.trip)) ++uses[*fine];
    }
    std::array<double, kPhaseClassCount> likelihoods{};
    for (std::size_t fine = 0; fine < kPhaseClassCount; ++fine) {
        likelihoods[fine] = kPlacesPerBeat[fine] * std::exp(-phaseCost(static_cast<PhaseClass>(fine)));
    }
    Style style{};
    for (std::size_t fine = 0; fine < kPhaseClassCount; ++fine) {
        const double prior = likelihoods[fine] / sumOf(likelihoods);
        const double learnt = (kParams.style_a * prior + uses[fine]) / (kParams.style_a + sumOf(uses));
        // Negative makes a place cheaper. With prior 0.2 and 8 of 12 counted uses, `learnt` is
        // (1.6 + 8) / 20 = 0.48 and the adjustment about -0.88; with no uses at all it is 0.
        style[fine] = std::clamp(std::log(prior) - std::log(learnt), -kParams.style_max, kParams.style_max);
    }
    return style;
}

OffsetEstimate priorOffset(double mb) {
    return {.mean = kParams.off_mu * mb, .var = square(kParams.off_sd0 * mb)};
}

double driftInto(const Ctx& ctx, std::size_t event) {
    // Squaring `mb` turns ms² into beats². Events must ascend in time, or the variance would
    // shrink.
    return event == 0 ? 0.0 : kParams.q_drift * square(ctx.onsets.mb) * (ctx.ev[event].t - ctx.ev[event - 1].t);
}

std::vector<OffsetEstimate> smooth(const Ctx& ctx, const Placement& placement, double sd) {
    const double noise = square(sd);
    std::vector<OffsetEstimate> estimates(ctx.ev.size());

    OffsetEstimate past = priorOffset(ctx.onsets.mb);
    for (std::size_t event = 0; event < ctx.ev.size(); ++event) {
        past.var += driftInto(ctx, event);
        // Stored before the event's own offset is taken in, as in the backward pass, so no event
        // helps to predict itself.
        estimates[event] = past;
        const std::optional<double> observed = observedOffset(ctx.ev[event], placement[event]);
        if (observed) past = updated(past, *observed, noise, true);
    }

    OffsetEstimate future{.mean = 0.0, .var = kUninformed};
    for (std::size_t event = ctx.ev.size(); event-- > 0;) {
        past = estimates[event];
        const double precision = 1.0 / future.var + 1.0 / past.var;
        // Weights each side by its precision; adding `noise` gives the variance to expect of an
        // observed offset, not just of the mean.
        estimates[event] = {.mean = (future.mean / future.var + past.mean / past.var) / precision,
                            .var = noise + 1.0 / precision};
        const std::optional<double> observed = observedOffset(ctx.ev[event], placement[event]);
        // Until a first observation arrives the mean of 0 is arbitrary, so there is nothing to
        // measure an outlier against.
        if (observed) future = updated(future, *observed, noise, future.var < kInformed);
        // Added last, because this gap separates the event from the one visited next.
        future.var += driftInto(ctx, event);
    }
    return estimates;
}

}  // namespace rilvo::quantize
