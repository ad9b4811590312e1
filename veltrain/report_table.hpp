// The rows and columns of the evaluation report.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "veltrain/metrics.hpp"

namespace rilvo::veltrain {

/// The metrics of several performances: their sums, but the largest `maxChange` and the largest size of `level`.
struct VAgg : VMetrics {
    std::int64_t n = 0;  ///< The number of performances.

    void add(const VMetrics& metrics);

    /// One of the sums as a mean per performance.
    double each(double sum) const { return n == 0 ? sum : sum / static_cast<double>(n); }
};

/// `value` with a fixed number of decimals, rounded as printf does.
std::string vFmt(double value, int decimals);

/// The column titles.
std::string vHeader();

/// A line under `vHeader`. A text that is too long for its column is never cut.
std::string vRow(std::string_view label, const VAgg& row);

}  // namespace rilvo::veltrain
