// The one number that training lowers.
#pragma once

#include <span>

#include "veltrain/players.hpp"

namespace rilvo::veltrain {

/// How far the shaped performances are from their references, with a charge for change itself, relative to how far
/// they were as played: 1 for leaving them alone, and lower is better. Uses every core, and gives the same bits on any
/// number of them.
double vObjective(const RVVelParams& params, std::span<const VInstance> instances);

}  // namespace rilvo::veltrain
