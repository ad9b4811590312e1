// Last stage: from the places of the events back to the caller's notes.
//
// Only selected notes move, a note on its own pin keeps its exact start, and a place too far from the playing is
// refused.
#pragma once

#include <span>

#include "engine/quantize/events.hpp"
#include "engine/quantize/placement.hpp"

namespace rilvo::quantize {

// Both read the onsets and the chords of `ctx` and nothing of its events, which are the search's and may be gone.

/// Tells each usable note its event.
void assignGroups(const Ctx& ctx, std::span<RVCoreInfo> answers);

/// Changes `answers`, which hold the played starts, as `placement` says.
void applyPlacement(std::span<const RVCoreNote> notes, const Ctx& ctx, const Placement& placement,
                    std::span<RVCoreInfo> answers);

}  // namespace rilvo::quantize
