// Public. Plans the edit steps that bring notes to their target starts and lengths.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/planning/step.hpp"

namespace rilvo {

struct RVPlanNote {
    Tick pos;
    Tick len;
    std::int64_t pitch;
    Tick tpos;  ///< Wanted start.
    Tick tlen;  ///< Wanted length.
};

std::vector<RVStep> rvMakePlan(std::span<const RVPlanNote> notes);

}  // namespace rilvo
