#include "engine/shaping/smoothing.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/model/random.hpp"

namespace rilvo {
namespace {

constexpr double kLeastWidth = 0.05;

struct WeightedSum {
    double weights = 0.0;
    double values = 0.0;

    void add(double weight, double value) {
        weights += weight;
        values += weight * value;
    }
};

}  // namespace

GaussianKernel::GaussianKernel(double width) : width_(width > kLeastWidth ? width : kLeastWidth) {}

double GaussianKernel::weight(double distance) {
    const std::uint64_t scattered = std::bit_cast<std::uint64_t>(distance) * RVRandom::kIncrement;
    Known& known = known_[scattered >> (64 - kSlotBits)];
    if (known.distance != distance) {
        const double widths = distance / width_;
        known = {.distance = distance, .weight = std::exp(widths * (widths * -0.5))};
    }
    return known.weight;
}

// A pair of points shares its weight, and handing it to both at once still fills every sum in the order of time.
// Points struck together lie at one time, so they have one window, one set of weights and one result: each run of
// equal times is summed once, at its first point, which keeps a chord of thousands of notes linear.
std::vector<double> rvvSmooth(std::span<const double> times, std::span<const double> values, GaussianKernel& kernel) {
    const double reach = kernel.reach();
    std::vector<WeightedSum> sums(times.size());
    std::vector<double> smoothed(times.size());
    std::size_t reached = 0;
    for (std::size_t first = 0, end = 0; first < times.size(); first = end) {
        const double time = times[first];
        WeightedSum sum = sums[first];
        sum.add(1.0, values[first]);  // a NaN time, equal to none, is a run of its own
        for (end = first + 1; end < times.size() && times[end] == time; ++end) sum.add(1.0, values[end]);
        for (reached = std::max(reached, end); reached < times.size() && times[reached] - time <= reach;) ++reached;
        if (end == first + 1) {
            // A lone point hands itself on to every later point, which costs less than finding where runs begin.
            for (std::size_t later = end; later < reached; ++later) {
                const double weight = kernel.weight(times[later] - time);
                sum.add(weight, values[later]);
                sums[later].add(weight, values[first]);
            }
        } else {
            // A run hands itself on only to the first point of each later run, which alone reads its sum.
            double weight = 0.0;
            for (std::size_t later = end; later < reached; ++later) {
                const bool opensRun = times[later] != times[later - 1];
                if (opensRun) weight = kernel.weight(times[later] - time);
                sum.add(weight, values[later]);
                for (std::size_t point = first; opensRun && point < end; ++point)
                    sums[later].add(weight, values[point]);
            }
        }
        std::fill(smoothed.begin() + first, smoothed.begin() + end, sum.values / sum.weights);
    }
    return smoothed;
}

}  // namespace rilvo
