// The last gate of the velocity planner: a replay that trusts nothing about how the plan was made.
#pragma once

#include <cstdint>
#include <span>

#include "engine/planning/step.hpp"
#include "engine/planning/velocity_planner.hpp"

namespace rilvo {

/// True if every step only adds to velocities and catches no note but the selected ones that it names, if each note is
/// named once at most and so gets its entry of `applied`, and if all notes end within 1...127.
///
/// Every term must test pitch and length. Its upper bounds count as one tick higher than in the simulation, because
/// a note rounded up to its whole tick really lies within the tick below.
bool rvVelPlanIsSafe(std::span<const RVVelPlanNote> notes, std::span<const RVStep> steps,
                     std::span<const std::int64_t> applied);

}  // namespace rilvo
