// The order of velocity steps, in which no step catches a note that an earlier one has changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/model/grouping.hpp"

namespace rilvo::planning {

/// Notes that share one change: the velocity step planner's own word, so it stays short within this stage.
struct Class {
    std::size_t comp;     ///< Its set of look-alikes. Only the velocity tells the classes of one set apart.
    std::int64_t vel;     ///< The velocity that its terms test.
    std::int64_t wanted;  ///< The change that suits all its notes.
};

struct VelocityOrder {
    std::vector<std::int64_t> deltas;  ///< What each step adds.
    Indices stepOf;                    ///< For each class; `kNone` if it does not change.
};

/// Gives `classes`, which ascend by `comp` and then by `vel`, the finest changes that fit into `maxSteps` steps.
///
/// A class waits for the look-alike whose velocity it is about to take: that one must change first, or in the same
/// step.
std::optional<VelocityOrder> orderVelocitySteps(std::span<const Class> classes, std::size_t maxSteps);

}  // namespace rilvo::planning
