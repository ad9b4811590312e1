// Fifth stage: tries the search under several hypotheses about the playing, learns from the best, and refines it.
#pragma once

#include "engine/quantize/events.hpp"
#include "engine/quantize/placement.hpp"

namespace rilvo::quantize {

/// At most 16 passes of the search; none when every event is on the grid already.
Placement decode(const Ctx& ctx);

}  // namespace rilvo::quantize
