// Lowers an objective by changing one parameter at a time.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "veltrain/search_space.hpp"

namespace rilvo::veltrain {

/// Every parameter of `vSpecs` has a step of its own, which grows while it pays and shrinks when it does not.
class CoordinateSearch {
public:
    using Objective = std::function<double(const RVVelParams&)>;

    /// Brings `start` within the ranges and scores it.
    CoordinateSearch(Objective objective, const RVVelParams& start);

    /// Sweeps over the parameters, at least once and at most `sweeps` times, with a line of progress for each. Where
    /// the search settles it takes up long steps again, to get out of a shallow dip; the third time it ends.
    void run(std::int64_t sweeps);

    const RVVelParams& params() const { return params_; }
    double best() const { return best_; }

private:
    void resetSteps(double shareOfRange);
    bool tryStep(const VSpec& spec, double step);
    void sweep();
    bool stepsAreSmall() const;

    Objective objective_;
    RVVelParams params_;
    double best_;
    std::array<double, vSpecs.size()> steps_{};
};

}  // namespace rilvo::veltrain
