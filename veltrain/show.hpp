// One simulated performance, note by note.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/shaping/velocity_params.hpp"

namespace rilvo::veltrain {

/// Prints each note as played, as shaped and as the reference has it, with the role that the model gives it. When there
/// is no such performance, prints the families, profiles and seeds that there are.
void vShow(std::string_view family, std::string_view profile, std::int64_t seed, const RVVelParams& params);

}  // namespace rilvo::veltrain
