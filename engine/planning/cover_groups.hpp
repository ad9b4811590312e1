// Splits the starts, or the lengths, that must change into groups that one operation each can serve.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "engine/model/grouping.hpp"
#include "engine/planning/step.hpp"

namespace rilvo {

/// One covering group: an operation and the notes that it serves. Not an element of `Groups`, which are plain lists of
/// indices.
struct Group {
    RVOp op;      ///< `round` or `fixed`. Takes every member to its target, from anywhere within a tick of its value.
    Indices idx;  ///< The members, never none. A note belongs to one group at most.
};

/// Groups that take the current values `cur` to their targets `tgt`, formed greedily, the largest round group first.
///
/// A near miss forms no group, and joins one only if that group's rounding happens to suit it. Near misses are lengths
/// one tick off and, with `isPos`, starts one tick late. A start one tick early lies before its beat, and is no near
/// miss.
std::vector<Group> coverGroups(std::span<const Tick> cur, std::span<const Tick> tgt, bool isPos);

/// Fixed groups first, then round groups from the coarsest grid to the finest; otherwise by their lowest members.
std::vector<Group> ordered(std::vector<Group> groups);

/// For each of `noteCount` notes the index of its group, or `kNone`.
Indices groupOfEachNote(std::span<const Group> groups, std::size_t noteCount);

}  // namespace rilvo
