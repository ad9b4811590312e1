// How long a self-test's plans were.
#pragma once

#include <algorithm>
#include <cstddef>

namespace rilvo::suites {

struct StepTally {
    std::size_t plans = 0;
    std::size_t total = 0;
    std::size_t most = 0;

    void count(std::size_t steps) {
        ++plans;
        total += steps;
        most = std::max(most, steps);
    }

    // Worked out on demand from the sums: plans of 3 and 6 steps give 4.5. It needs at least one
    // counted plan.
    double average() const { return static_cast<double>(total) / static_cast<double>(plans); }
};

}  // namespace rilvo::suites
