// Public. The range of values that the engine is made for. Every reader of outside data checks against these limits;
// past that door the code trusts its values.
#pragma once

#include <cstdint>

namespace rilvo {

/// A bound on the size of a value, in both directions.
struct Limit {
    std::int64_t bound;

    constexpr bool admits(std::int64_t value) const { return -bound <= value && value <= bound; }
    /// False for NaN and the infinities.
    constexpr bool admits(double value) const {
        return static_cast<double>(-bound) <= value && value <= static_cast<double>(bound);
    }
};

/// Ticks, tracks, pitches and velocities. A double holds these exactly, and thousands of them add up within 64 bits.
inline constexpr Limit kValueLimit{1'000'000'000'000'000};
/// Numerators and denominators of time signatures.
inline constexpr Limit kSignatureLimit{1'000'000};
/// Quarter notes per minute.
inline constexpr Limit kTempoLimit{1'000'000'000};

}  // namespace rilvo
