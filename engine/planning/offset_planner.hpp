// Public. Plans a bounded number of edit steps that add an offset to each note's start.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/planning/step.hpp"

namespace rilvo {

struct RVOffsetNote {
    Tick pos;  ///< Start before the steps.
    Tick len;
    std::int64_t pitch;
    Tick off;  ///< Wanted offset of the start.
    std::int64_t track;
};

struct RVOffsetPlan {
    std::vector<RVStep> steps;
    std::vector<Tick> applied;    ///< What the steps add to each note's start, in input order.
    std::int64_t keptOnGrid = 0;  ///< The notes that wanted an offset and get none.
    bool fits = true;             ///< False when no plan meets the limit; then nothing moves.
};

/// At most `maxSteps` steps, in the order to apply them, that only add to starts. A note gets its offset or less of
/// it, never more and never in the other direction:
///
/// - Notes of one pitch that start within a tick of each other, on any track, share the offset that suits them all.
///   This is the offset that they count as wanting.
/// - An offset is dropped if it would open a gap in a legato line, make a repeated note overlap, move a note before
///   tick 0, or have a step catch a note that it does not name.
/// - If the steps are too few, all offsets shrink to multiples of 2, 3, ... 24 ticks until they fit.
///
/// Time and memory grow with the largest offset, which is meant to stay within a few bars.
RVOffsetPlan rvPlanOffsets(std::span<const RVOffsetNote> notes, std::int64_t maxSteps);

}  // namespace rilvo
