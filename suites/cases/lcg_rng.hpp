// The generator behind the self-tests' cases.
#pragma once

#include <cstdint>
#include <iterator>

#include "engine/model/random.hpp"

namespace rilvo::suites {

/// A 64-bit linear congruential generator. Every draw takes one step; give each a statement of its own.
///
/// `unit`, `below`, `between`, `range`, `chance` and `pick` mean what they mean in `VRng`, so a recipe that is written
/// with them serves both generators.
class LcgRng {
public:
    constexpr explicit LcgRng(std::uint64_t seed) : state_(seed) {}

    /// In [0, 1).
    constexpr double unit() { return unitFromBits(step()); }

    /// In 0...count - 1, by scaling a `unit`.
    constexpr std::int64_t below(std::int64_t count) {
        return static_cast<std::int64_t>(unit() * static_cast<double>(count));
    }

    /// In lo...hi, both included.
    constexpr std::int64_t between(std::int64_t lo, std::int64_t hi) { return lo + below(hi - lo + 1); }

    constexpr double range(double from, double to) { return from + (to - from) * unit(); }

    constexpr bool chance(double probability) { return unit() < probability; }

    template <class Table>
    constexpr const auto& pick(const Table& table) {
        return std::data(table)[below(std::ssize(table))];
    }

    /// In 0...count - 1, as a remainder of the upper 53 bits. The step planner's cases draw in this form.
    constexpr std::int64_t modulo(std::int64_t count) {
        return static_cast<std::int64_t>((step() >> 11) % static_cast<std::uint64_t>(count));
    }

    /// A whole number of millionths in [0, 1), from `modulo`.
    constexpr double millionths() { return static_cast<double>(modulo(1'000'000)) / 1e6; }

private:
    constexpr std::uint64_t step() {
        state_ = state_ * 6364136223846793005 + 1442695040888963407;
        return state_;
    }

    std::uint64_t state_;
};

}  // namespace rilvo::suites
