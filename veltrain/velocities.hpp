// Small sums and conversions over lists of velocities.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/model/arithmetic.hpp"
#include "engine/model/grouping.hpp"
#include "engine/model/statistics.hpp"
#include "engine/shaping/velocity.hpp"

namespace rilvo::veltrain {

using Velocities = std::vector<std::int64_t>;
using VelocitySpan = std::span<const std::int64_t>;

inline Velocities velocitiesOf(std::span<const RVVelNote> notes) {
    return mapped(notes, [](const RVVelNote& note) { return note.vel; });
}

/// The nearest velocities that note-ons can carry.
inline Velocities nearestVelocities(std::span<const double> values) {
    return mapped(values, [](double value) { return clampVelocity(roundToInt(value)); });
}

/// The mean over some of the notes; 0 over none.
inline double meanVelocity(VelocitySpan velocities, IndexSpan notes) {
    return notes.empty() ? 0.0 : mean(notes, [&](std::size_t note) { return velocities[note]; });
}

/// The mean squared difference between two lists of one length, whole numbers or not. They are not empty.
template <class Left, class Right>
double meanSquareDistance(const Left& left, const Right& right) {
    double sum = 0.0;
    for (std::size_t note = 0; note < left.size(); ++note) sum += square(static_cast<double>(left[note] - right[note]));
    return sum / static_cast<double>(left.size());
}

}  // namespace rilvo::veltrain
