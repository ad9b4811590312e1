// Public. Applies edit steps as the workstation does: the reference meaning of a plan.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/planning/step.hpp"

namespace rilvo {

/// A note as the workstation holds it, where start and length may lie between ticks.
struct RVSimNote {
    double pos;
    double len;
    std::int64_t pitch;
    std::int64_t vel = 0;
};

/// The notes after all steps, in input order. Velocity operations clamp to 0...127, and rounding leaves velocities be.
std::vector<RVSimNote> rvSimulateFull(std::span<const RVSimNote> notes, std::span<const RVStep> steps);

struct RVSimTiming {
    double pos;
    double len;
};

/// The starts and lengths of `rvSimulateFull` when every note begins at velocity 64, whatever its `vel`.
std::vector<RVSimTiming> rvSimulate(std::span<const RVSimNote> notes, std::span<const RVStep> steps);

}  // namespace rilvo
