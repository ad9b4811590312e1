// MIDI files in which a musician can hear what the velocity model does.
#pragma once

#include <string>

#include "engine/shaping/velocity_params.hpp"

namespace rilvo::veltrain {

/// Writes twelve held-out performances into `folder`, which is created if need be, and prints a line for each. A file
/// has four tracks: as played, shaped in full, shaped by half, and the skilled reference.
///
/// A file that cannot be written does not stop the others. True when all were written.
bool vExport(const std::string& folder, const RVVelParams& params);

}  // namespace rilvo::veltrain
