// The generator behind every scenario, player and golden case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>

#include "engine/model/random.hpp"

namespace rilvo::veltrain {

/// The engine's SplitMix64 with the forms of draw that generators need. Each form takes one step, `gauss` two.
///
/// The order of draws is part of the golden files, and C++ leaves the order of arguments and operands open: give every
/// draw a statement of its own. `VRng{state}` starts from a raw state.
struct VRng : RVRandom {
    constexpr explicit VRng(std::uint64_t rawState) : RVRandom{rawState} {}

    /// Spreads small seeds over the whole state.
    static constexpr VRng fromSeed(std::int64_t seed) {
        return VRng((static_cast<std::uint64_t>(seed) * kIncrement) ^ 0xD1B54A32D192ED03);
    }

    /// In 0...count - 1. The slight bias of the remainder is part of the sequence. An empty range is a fault of the
    /// caller and stops the program.
    constexpr std::int64_t below(std::int64_t count) {
        if (count < 1) std::abort();
        return static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(count));
    }

    /// In lo...hi, both included. Bounds the wrong way round, or so far apart that the count of values leaves 64 bits,
    /// stop the program.
    constexpr std::int64_t between(std::int64_t lo, std::int64_t hi) {
        constexpr auto kLargestDistance = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) - 1;
        const std::uint64_t distance = static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo);
        if (hi < lo || distance > kLargestDistance) std::abort();
        return lo + below(static_cast<std::int64_t>(distance) + 1);
    }

    constexpr double range(double from, double to) { return from + (to - from) * unit(); }

    constexpr bool chance(double probability) { return unit() < probability; }

    template <class Table>
    constexpr const auto& pick(const Table& table) {
        return std::data(table)[below(std::ssize(table))];
    }
};

}  // namespace rilvo::veltrain
