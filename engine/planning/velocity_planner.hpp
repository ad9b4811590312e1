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

/// At most `maxSteps` steps, in the order to apply them, that only add to the velocities of selected notes. A note
/// gets its change, limited to end within 1...127, or less of it, never more and never in the other direction:
///
/// - Notes that a filter cannot tell apart by pitch, start and length share the change that suits them all.
/// - With `velocityFilter` the filters also test velocities, so only such notes of equal velocity must share. Where
///   they would trade velocities in a circle, the smallest changes are dropped.
/// - If the steps are too few, all changes shrink to multiples of 2, 3, ... 127 until they fit.
///
/// The plan is empty and changes nothing if none fits, or if any note would be left outside 1...127.
RVVelPlan rvPlanVelocities(std::span<const RVVelPlanNote> notes, std::int64_t maxSteps, bool velocityFilter);

}  // namespace rilvo
