#include "veltrain/objective.hpp"

#include <algorithm>

#include "engine/model/statistics.hpp"
#include "platform/parallel.hpp"
#include "veltrain/velocities.hpp"

namespace rilvo::veltrain {
namespace {

/// What changing a note costs, against missing the reference by as much.
constexpr double kChangeWeight = 0.25;

/// A performance counts as at least three velocity steps off, or the nearly perfect ones would rule the mean.
constexpr double kLeastSquareError = 9.0;

double loss(const RVVelParams& params, const VInstance& instance) {
    const Velocities shaped = instance.shaped(1.0, params);
    const Velocities played = instance.input();
    const std::vector<double> reference = instance.reference();
    const double errorBefore = meanSquareDistance(played, reference);
    const double errorAfter = meanSquareDistance(shaped, reference);
    const double change = meanSquareDistance(shaped, played);
    return (errorAfter + change * kChangeWeight) / std::max(errorBefore, kLeastSquareError);
}

}  // namespace

double vObjective(const RVVelParams& params, std::span<const VInstance> instances) {
    std::vector<double> losses(instances.size());
    platform::parallelFor(losses.size(), [&](std::size_t index) { losses[index] = loss(params, instances[index]); });
    return mean(losses);
}

}  // namespace rilvo::veltrain
