// Shapes the velocities of one track.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/shaping/roles.hpp"

namespace rilvo {

/// One velocity per note. `amount` lies in 0...1.
std::vector<std::int64_t> rvvShapeTrack(std::span<const RVVelNote> notes, const RVVTimeline& timeline, double amount,
                                        const RVVelParams& params);

}  // namespace rilvo
