// A note as a planner is told it, beside the same note as the workstation holds it: the planner's cases and the
// self-tests plan from the one and replay the steps on the other.
#pragma once

#include <vector>

#include "engine/model/grouping.hpp"
#include "engine/planning/simulation.hpp"

namespace rilvo::suites {

/// The most of a tick that a drawn fraction of the workstation's notes spans: a whole tick would reach a place that
/// belongs to the next one.
inline constexpr double kMostOfATick = 0.999;

template <class Told>
struct PlanningNote {
    Told note;        ///< What the planner is told: whole ticks.
    RVSimNote truth;  ///< The same note as the workstation holds it, with the fractions of a tick it may carry.
};

/// What the planner is told, one per note.
template <class Told>
std::vector<Told> toldNotes(const std::vector<PlanningNote<Told>>& notes) {
    return mapped(notes, [](const PlanningNote<Told>& note) { return note.note; });
}

/// Where the replay of the steps starts, one per note.
template <class Told>
std::vector<RVSimNote> truthOf(const std::vector<PlanningNote<Told>>& notes) {
    return mapped(notes, [](const PlanningNote<Told>& note) { return note.truth; });
}

}  // namespace rilvo::suites
