// Public. Plans a bounded number of edit steps that add a change to each note's velocity.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/planning/step.hpp"

namespace rilvo {

struct RVVelPlanNote {
    Tick pos;
    Tick len;
    std::int64_t pitch;
    std::int64_t vel;
    std::int64_t delta;  ///< Wanted change of a selected note.
    bool selected;
};

struct RVVelPlan {
    std::vector<RVStep> steps;
    std::vector<std::int64_t> applied;  ///< What the steps add to each note's velocity, in input order.
};

RVVelPlan rvPlanVelocities(std::span<const RVVelPlanNote> notes, std::int64_t maxSteps, bool velocityFilter);

}  // namespace rilvo
