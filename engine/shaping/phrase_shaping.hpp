// The dynamic shape of one melody phrase: louder with the pitch, an arc, a swell to the climax and a tapered end.
#pragma once

#include <span>

#include "engine/shaping/stream_shaping.hpp"

namespace rilvo {

/// Adds the shape to `added`, one entry per note. `contour` is 1 for a free line and 0 for a mere repeated figure.
void shapePhrase(Stream phrase, double contour, Shaping shaping, std::span<double> added);

}  // namespace rilvo
