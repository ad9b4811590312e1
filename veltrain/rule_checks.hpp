// The rules that the velocity model keeps on any input.
#pragma once

#include "engine/shaping/velocity_params.hpp"
#include "veltrain/random_selection.hpp"

namespace rilvo::veltrain {

/// Checks the rules on 400 selections from `randomSelection`, the same on every run, and prints one summary line.
/// True when all of them held.
bool vRuleChecks(const RVVelParams& params);

}  // namespace rilvo::veltrain
