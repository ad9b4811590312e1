// Nudges offsets until the timing rules hold, so that few have to be given up.
#pragma once

#include <span>
#include <vector>

#include "engine/shaping/timing_rules.hpp"

namespace rilvo {

/// Changes the offsets of the nodes that are not `held`. `order` lists the nodes in time. The effort is bounded, so
/// rules may remain broken.
void applyRules(std::span<Tick> offsets, const TimingRules& rules, IndexSpan order, const std::vector<bool>& held);

}  // namespace rilvo
