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

/// Few steps, in the order to apply them, that round or set starts and lengths to their targets. No step names more
/// than 400 notes. The filters allow for a workstation that holds a note up to half a tick from its `pos` and `len`.
///
/// A start one tick late, or a length one tick off, is corrected only if a step that other notes need can take it.
///
/// Limit: a filter cannot tell notes of one pitch apart while their starts and their lengths both lie within two ticks
/// of each other. The steps are ordered to avoid that where possible. Where not, a step also catches a note that it
/// does not name, and that note can miss its target. `rvSimulate` shows whether a plan does so.
std::vector<RVStep> rvMakePlan(std::span<const RVPlanNote> notes);

}  // namespace rilvo
