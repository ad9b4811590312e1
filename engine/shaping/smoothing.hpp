// Gaussian smoothing of values over time.
#pragma once

#include <array>
#include <span>
#include <vector>

namespace rilvo {

/// Gaussian weights by distance. Notes on a grid lie the same few distances apart again and again, so it remembers
/// recent answers instead of calling `exp` for each pair.
class GaussianKernel {
public:
    /// A width below 0.05, or NaN, counts as 0.05.
    explicit GaussianKernel(double width);

    /// Points further apart than this do not touch each other.
    double reach() const { return 3.0 * width_; }

    double weight(double distance);

private:
    static constexpr int kSlotBits = 7;

    struct Known {
        double distance = 0.0;
        double weight = 1.0;
    };
    double width_;
    std::array<Known, 1 << kSlotBits> known_{};
};

/// For each of the ascending `times`, the weighted mean of the `values` within the kernel's reach. A NaN time, which
/// has no place in the order, splits them: it keeps its own value, and the times before it and those after it are
/// smoothed apart.
std::vector<double> rvvSmooth(std::span<const double> times, std::span<const double> values, GaussianKernel& kernel);

}  // namespace rilvo
