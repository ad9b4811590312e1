// The order in which the step planner moves its groups of starts.
#pragma once

#include <span>

#include "engine/model/grouping.hpp"
#include "engine/planning/cover_groups.hpp"
#include "engine/planning/surroundings.hpp"

namespace rilvo {

/// A note's length before and after its start moves. They differ when the same group also changes its length.
struct MoveLengths {
    Tick before;
    Tick after;
};

/// Indices into `groups`, in the order to move them.
///
/// A group is in conflict while a filter cannot tell one of its notes from an outsider. As long as no waiting group is,
/// the next is the first that would put none in conflict. Otherwise it is the first that is not in conflict itself,
/// whose leaving may free others. If there is no such group, the first waiting one moves all the same.
Indices orderMoves(std::span<const Group> groups, std::span<const MoveLengths> lengths, const Surroundings& near);

}  // namespace rilvo
