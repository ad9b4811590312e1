// The velocity planner's material that `velplantest` and the golden files share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/planning/simulation.hpp"
#include "engine/planning/velocity_planner.hpp"
#include "engine/shaping/velocity.hpp"
#include "suites/cases/planning_note.hpp"

namespace rilvo::suites {

struct LookAlikeCase {
    std::vector<PlanningNote<RVVelPlanNote>> notes;
    bool velocityFilter;  ///< Whether the steps may tell notes apart by velocity.
};

/// Scattered notes with wanted changes, about a third of them with a twin that a filter can hardly tell from them.
///
/// By `index`, every 10th case is large, every 15th wants wild changes and every 4th goes without the velocity filter.
/// `Rng` is `VRng` or `LcgRng`.
template <class Rng>
LookAlikeCase lookAlikeCase(Rng& rng, std::size_t index);

/// What the velocity planner is told to bring every one of `notes` to its `shaped` velocity.
std::vector<RVVelPlanNote> planInput(std::span<const RVVelNote> notes, std::span<const std::int64_t> shaped);

}  // namespace rilvo::suites
