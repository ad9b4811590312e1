// Splits offsets into a coarse and a fine part, so that few steps serve many different offsets.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/model/note.hpp"

namespace rilvo {

/// An offset is its coarse part, the multiple of the unit at or below it, plus its fine part, the rest. Every distinct
/// part other than 0 costs a step.
///
/// Returns the smallest of the cheapest units from 2 to `largestUnit`, if it costs no more than `maxSteps`.
std::optional<Tick> findSplitUnit(std::vector<Tick> offsets, Tick largestUnit, std::int64_t maxSteps);

}  // namespace rilvo
