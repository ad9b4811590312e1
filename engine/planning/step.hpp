// Public. An edit step: what one Logical Editor preset does to a take.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/model/note.hpp"

namespace rilvo {

/// One conjunction of a step's filter. An upper bound includes the whole of its tick: `hi` + 0.7 still matches.
struct RVTerm {
    Tick lo;  ///< Lowest start.
    Tick hi;  ///< Highest start.
    std::optional<std::int64_t> pitch;
    std::optional<Tick> lenLo;  ///< Lowest length. Lengths are tested only when both bounds are present.
    std::optional<Tick> lenHi;  ///< Highest length.
    std::optional<std::int64_t> vel;

    bool operator==(const RVTerm&) const = default;
};

/// An operation on one property of a note.
struct RVOp {
    enum class Kind { round, fixed, add };

    Kind kind;
    std::int64_t value = 0;  ///< `fixed`: the new value. `add`: the amount.
    std::int64_t c = 0;      ///< `round`: added first.
    std::int64_t g = 0;      ///< `round`: the grid, at least 1.

    /// Adds `c` and floors to a multiple of `g`, keeping the fraction of a tick.
    static constexpr RVOp round(std::int64_t c, std::int64_t g) { return {.kind = Kind::round, .c = c, .g = g}; }
    static constexpr RVOp fixed(std::int64_t value) { return {.kind = Kind::fixed, .value = value}; }
    static constexpr RVOp add(std::int64_t value) { return {.kind = Kind::add, .value = value}; }

    /// The same case with the same payload; the fields that the case does not use play no part.
    constexpr bool operator==(const RVOp& other) const {
        if (kind != other.kind) return false;
        return kind == Kind::round ? c == other.c && g == other.g : value == other.value;
    }
};

/// The workstation keeps a velocity within 0...127; unlike `clampVelocity`, it does not shy from 0.
constexpr std::int64_t clampToDataByte(std::int64_t value) {
    return std::clamp<std::int64_t>(value, 0, kMaxVelocity);
}

/// A filter, and the operations on the notes that it catches. Steps apply in list order, each to the notes as the
/// step before left them.
struct RVStep {
    std::vector<RVTerm> terms;  ///< The step catches a note that matches any of them.
    std::optional<RVOp> pos;
    std::optional<RVOp> len;
    std::optional<RVOp> vel;
    std::vector<std::size_t> idx;  ///< The planner's notes that the step is meant to change.
};

}  // namespace rilvo

/// Equal terms hash alike, so that a set of terms can drop repeated ones.
template <>
struct std::hash<rilvo::RVTerm> {
    std::size_t operator()(const rilvo::RVTerm& term) const noexcept {
        constexpr std::size_t kGoldenRatio = 0x9e3779b97f4a7c15U;  ///< 2^64 / phi: spreads the bits of each field.
        std::size_t seed = 0;
        const auto mix = [&](std::size_t value) { seed ^= value + kGoldenRatio + (seed << 6U) + (seed >> 2U); };
        const std::hash<std::optional<std::int64_t>> hashOptional;
        mix(std::hash<std::int64_t>{}(term.lo));
        mix(std::hash<std::int64_t>{}(term.hi));
        for (const auto* field : {&term.pitch, &term.lenLo, &term.lenHi, &term.vel}) mix(hashOptional(*field));
        return seed;
    }
};
