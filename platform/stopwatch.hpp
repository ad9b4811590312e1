/*
 * Measures elapsed time on the steady clock, which setting the system's time does not move
 * backwards.
 */
#pragma once

#include <chrono>

namespace rilvo::platform {

/// Runs from its creation.
class Stopwatch {
public:
    double seconds() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point start_ = Clock::now();
};

}  // namespace rilvo::platform
