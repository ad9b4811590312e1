// The onset quantizer for callers inside the engine, which lay out the bars once for many tracks.
#pragma once

#include <span>
#include <vector>

#include "engine/quantize/grid.hpp"
#include "engine/quantize/onset_quantizer.hpp"

namespace rilvo::quantize {

/// As `rvQuantizeOnsetsInfo`.
std::vector<RVCoreInfo> quantizeOnsets(std::span<const RVCoreNote> notes, double tempo, const BarLines& barLines);

}  // namespace rilvo::quantize
