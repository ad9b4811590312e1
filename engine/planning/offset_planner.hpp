// Public. Plans a bounded number of edit steps that add an offset to each note's start.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/planning/step.hpp"

namespace rilvo {

struct RVOffsetNote {
    Tick pos;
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

RVOffsetPlan rvPlanOffsets(std::span<const RVOffsetNote> notes, std::int64_t maxSteps);

}  // namespace rilvo
