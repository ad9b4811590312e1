/*
 * Searches downhill without gradients: `run` gives each parameter a step, and a sweep tries the
 * parameters in turn, up first and then, if that does not pay, down. A change that pays is kept at
 * once, so the parameters after it are tried from the new point. `tryStep` replaces `params_` and
 * `best_` together, which keeps `best_` the score of `params_`. A restart resets the steps alone
 * and goes on from the best point found.
 */
#include "veltrain/coordinate_search.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "platform/console.hpp"

namespace rilvo::veltrain {
namespace {

// Steps, as shares of a parameter's range.
constexpr double kFirstStep = 0.15;
constexpr double kRestartStep = 0.12;
constexpr double kSettledStep = 0.01;
constexpr double kSmallestStep = 0.002;

constexpr double kGrowth = 1.25;
constexpr double kShrinkage = 0.7;

/// A step that gains no more than this is not taken.
constexpr double kLeastGain = 1e-6;
/// A sweep of small steps that gains less than this has settled.
constexpr double kSettledGain = 1e-4;
constexpr int kStarts = 3;

RVVelParams withinRanges(RVVelParams params) {
    for (const VSpec& spec : vSpecs) params.*spec.kp = spec.clamp(params.*spec.kp);
    return params;
}

}  // namespace

// Members are initialised in the order of their declaration, and `best_` needs the two before it.
CoordinateSearch::CoordinateSearch(Objective objective, const RVVelParams& start)
    : objective_(std::move(objective)), params_(withinRanges(start)), best_(objective_(params_)) {}

void CoordinateSearch::resetSteps(double shareOfRange) {
    for (std::size_t row = 0; row < vSpecs.size(); ++row) steps_[row] = vSpecs[row].width() * shareOfRange;
}

bool CoordinateSearch::tryStep(const VSpec& spec, double step) {
    RVVelParams candidate = params_;
    candidate.*spec.kp = spec.clamp(params_.*spec.kp + step);
    // A parameter that already sits at its bound is clamped back to where it was: that costs no
    // evaluation and counts as a step that does not pay.
    if (candidate == params_) return false;
    const double score = objective_(candidate);
    const bool pays = score < best_ - kLeastGain;
    if (pays) {
        params_ = candidate;
        best_ = score;
    }
    return pays;
}

void CoordinateSearch::sweep() {
    for (std::size_t row = 0; row < vSpecs.size(); ++row) {
        const VSpec& spec = vSpecs[row];
        double& step = steps_[row];
        const bool paid = tryStep(spec, step) || tryStep(spec, -step);
        // From 0.15 of the range a step needs eight sweeps without a gain to count as small (0.15
        // × 0.7^8 ≈ 0.0086). The floor keeps it from dying out, so that it can still grow again.
        step = std::max(step * (paid ? kGrowth : kShrinkage), spec.width() * kSmallestStep);
    }
}

bool CoordinateSearch::stepsAreSmall() const {
    return std::equal(steps_.begin(), steps_.end(), vSpecs.begin(),
                      [](double step, const VSpec& spec) { return step <= spec.width() * kSettledStep; });
}

void CoordinateSearch::run(std::int64_t sweeps) {
    resetSteps(kFirstStep);
    int starts = 1;
    for (std::int64_t done = 0; done < std::max<std::int64_t>(sweeps, 1); ++done) {
        const double before = best_;
        sweep();
        platform::printLine("  sweep {}: objective {:.4f}", done + 1, best_);
        // A poor sweep alone proves little while steps are long, as they may merely overshoot the
        // dip.
        if (before - best_ < kSettledGain && stepsAreSmall()) {
            if (starts == kStarts) return;
            resetSteps(kRestartStep);
            platform::printLine("  restart {}", ++starts);
        }
    }
}

}  // namespace rilvo::veltrain
