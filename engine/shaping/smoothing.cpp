#include "engine/shaping/smoothing.hpp"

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

// A pair of points shares its weight. Handing it to both at once still fills every sum in the order of time.
std::vector<double> rvvSmooth(std::span<const double> times, std::span<const double> values, GaussianKernel& kernel) {
    const double reach = kernel.reach();
    std::vector<WeightedSum> sums(times.size());
    std::vector<double> smoothed(times.size());
    std::size_t end = 0;
    for (std::size_t point = 0; point < times.size(); ++point) {
        const double time = times[point];
        const double value = values[point];
        while (end < times.size() && times[end] - time <= reach) ++end;
        WeightedSum sum = sums[point];
        sum.add(1.0, value);
        for (std::size_t later = point + 1; later < end; ++later) {
            const double weight = kernel.weight(times[later] - time);
            sum.add(weight, values[later]);
            sums[later].add(weight, value);
        }
        smoothed[point] = sum.values / sum.weights;
    }
    return smoothed;
}

}  // namespace rilvo
