// Grace notes without a grid point follow their main note, and keep their order among the notes around them.
#pragma once

#include <span>

#include "engine/quantize/events.hpp"

namespace rilvo::quantize {

/// Moves the selected grace notes in `answers`, where all other notes have their final starts. Ornaments stay as
/// played.
void placeGraces(std::span<const RVCoreNote> notes, const Ctx& ctx, std::span<RVCoreInfo> answers);

}  // namespace rilvo::quantize
