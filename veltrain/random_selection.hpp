// Selections that no composer would write, for checking what the velocity model must do on any input.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/shaping/velocity.hpp"
#include "veltrain/rng.hpp"

namespace rilvo::veltrain {

struct Selection {
    std::vector<RVVelNote> notes;
    std::vector<RVTempo> tempo;
    std::vector<RVTimeSig> timesig;
};

/// 3 to 120 single notes and chords of any velocity on up to three tracks. The metre has one of `numerators` and turns
/// to 3/4 at beat 32. The golden files hold such selections, so no draw may change.
Selection randomSelection(VRng& rng, std::span<const std::int64_t> numerators);

}  // namespace rilvo::veltrain
