// Tunes the velocity model on the training set.
#pragma once

#include <cstdint>
#include <string>

#include "engine/shaping/velocity_params.hpp"

namespace rilvo::veltrain {

/// One line of assignment for each trained parameter.
std::string vParamsSource(const RVVelParams& params);

/// Searches for at most `sweeps` sweeps from the built-in set or, when `fresh`, from the defaults, and prints its
/// progress and the set that it found. The built-in set stays as it is.
void vTrain(std::int64_t sweeps, bool fresh);

}  // namespace rilvo::veltrain
