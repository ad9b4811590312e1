// The words in which the scenario generators describe their music.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <numbers>

#include "engine/model/note.hpp"

namespace rilvo::veltrain {

inline constexpr Tick kQuarter = rvPPQ;
inline constexpr Tick kSixteenth = kQuarter / 4;
inline constexpr Tick kEighth = kQuarter / 2;
inline constexpr Tick kDottedQuarter = 3 * kEighth;
inline constexpr Tick kHalf = 2 * kQuarter;
inline constexpr Tick kCommonBar = 4 * kQuarter;

inline constexpr std::int64_t kFifth = 7;
inline constexpr std::int64_t kOctave = 12;
inline constexpr std::int64_t kScaleDegrees = 7;

// General MIDI programs, counted from 0.
inline constexpr std::int64_t kGrandPiano = 0;
inline constexpr std::int64_t kCello = 42;
inline constexpr std::int64_t kStringEnsemble = 48;
inline constexpr std::int64_t kBrassSection = 61;
inline constexpr std::int64_t kClarinet = 71;
inline constexpr std::int64_t kFlute = 73;

/// How far `part` goes into `whole`: the quotient of two whole numbers, with its fraction.
constexpr double ratio(std::integral auto part, std::integral auto whole) {
    return static_cast<double>(part) / static_cast<double>(whole);
}

/// Rises from 0 to 1 and falls back as `progress` goes from 0 to 1.
inline double halfSine(double progress) {
    return std::sin(progress * std::numbers::pi);
}

}  // namespace rilvo::veltrain
