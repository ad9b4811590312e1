// What the velocity model did to one performance, in numbers.
#pragma once

#include <cstdint>
#include <span>

#include "veltrain/players.hpp"
#include "veltrain/velocities.hpp"

namespace rilvo::veltrain {

/// "In" is the performance as played, "out" as shaped, and "ref" the skilled reference. Amounts are velocity steps.
struct VMetrics {
    double rmseIn = 0.0;      ///< Root mean square distance from the reference.
    double rmseOut = 0.0;     ///< The same after shaping.
    double corrIn = 0.0;      ///< Correlation with the reference.
    double corrOut = 0.0;     ///< The same after shaping.
    double change = 0.0;      ///< Mean size of a note's change.
    double maxChange = 0.0;   ///< The largest.
    std::int64_t acc = 0;     ///< Deliberate accents in the melody.
    std::int64_t accIn = 0;   ///< Those that are louder than both their neighbours in the melody.
    std::int64_t accOut = 0;  ///< The same after shaping.
    std::int64_t inv = 0;     ///< Neighbours in the melody, played 8 or more apart, that are now level or reversed.
    double level = 0.0;       ///< How much louder the melody has become.
    double spreadIn = 0.0;    ///< Population standard deviation.
    double spreadOut = 0.0;   ///< The same after shaping.
    double spreadRef = 0.0;   ///< The same of the reference.
};

/// Pearson's correlation of two lists of one length; 0 when either is empty or practically constant.
double vPearson(std::span<const double> first, std::span<const double> second);

/// `shaped` holds one velocity per note of `instance`.
VMetrics vMeasure(const VInstance& instance, VelocitySpan shaped);

}  // namespace rilvo::veltrain
