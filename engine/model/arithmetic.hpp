// Checked integer arithmetic, divisions and roundings, with a defined answer for every input.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>

namespace rilvo {

inline constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Sums, differences and products of 64-bit integers, or nothing where the exact result leaves 64 bits.

inline std::optional<std::int64_t> checkedSum(std::int64_t left, std::int64_t right) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(left, right, &sum)) return std::nullopt;
    return sum;
}

inline std::optional<std::int64_t> checkedDifference(std::int64_t left, std::int64_t right) {
    std::int64_t difference = 0;
    if (__builtin_sub_overflow(left, right, &difference)) return std::nullopt;
    return difference;
}

inline std::optional<std::int64_t> checkedProduct(std::int64_t left, std::int64_t right) {
    std::int64_t product = 0;
    if (__builtin_mul_overflow(left, right, &product)) return std::nullopt;
    return product;
}

/// The quotient rounded toward minus infinity. The divisor is positive.
constexpr std::int64_t floorDiv(std::int64_t dividend, std::int64_t divisor) {
    return dividend / divisor - (dividend % divisor < 0 ? 1 : 0);
}

/// The remainder of `floorDiv`, never negative.
constexpr std::int64_t floorMod(std::int64_t dividend, std::int64_t divisor) {
    const std::int64_t remainder = dividend % divisor;
    return remainder < 0 ? remainder + divisor : remainder;
}

/// Drops the fraction. Saturates at ±9e18; NaN gives 0.
inline std::int64_t truncToInt(double value) {
    constexpr double kSaturation = 9e18;
    if (std::abs(value) < kSaturation) return static_cast<std::int64_t>(value);
    return std::isnan(value) ? 0 : static_cast<std::int64_t>(std::copysign(kSaturation, value));
}

inline std::int64_t floorToInt(double value) {
    const std::int64_t whole = truncToInt(value);
    return static_cast<double>(whole) > value ? whole - 1 : whole;
}

inline std::int64_t ceilToInt(double value) {
    const std::int64_t whole = truncToInt(value);
    return static_cast<double>(whole) < value ? whole + 1 : whole;
}

/// The nearest integer, halves away from zero: the rounding of everything but the onset quantizer.
inline std::int64_t roundToInt(double value) {
    return truncToInt(std::round(value));
}

/// The nearest whole number, halves upward: the onset quantizer's rounding, which is the same in every bar.
inline double roundHalfUp(double value) {
    return std::floor(value + 0.5);
}

/// The nearest value in 0...1; NaN gives 0.
constexpr double clampFraction(double value) {
    return value > 0.0 ? std::min(value, 1.0) : 0.0;
}

constexpr double square(double value) {
    return value * value;
}

}  // namespace rilvo
