// The rules that start offsets must keep, shared by humanize and the offset planner.
//
// Offsets belong to nodes. A node is a set of notes of one pitch that move together.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/model/grouping.hpp"
#include "engine/model/note.hpp"
#include "engine/shaping/legato.hpp"

namespace rilvo {

/// A later note of the same pitch and track, `gap` ticks after the end of the earlier one.
struct Repeat {
    std::size_t node;
    Tick gap;
};

/// Each list has one entry per node.
struct TimingRules {
    std::vector<Tick> floor;  ///< The lowest offset.
    Legato legato;            ///< An offset below that of a follower would open a gap.
    Lists<Repeat> repeats;    ///< Its offset may exceed theirs by `gap` at most, or the notes would overlap.
};

/// The rules among `notes`, in which notes of one pitch that start on one tick belong to one node. Repeats that
/// offsets up to `largestOffset` in size cannot close are left out.
TimingRules findTimingRules(std::span<const NodeNote> notes, std::vector<Tick> floor, Tick largestOffset);

bool violated(std::span<const Tick> offsets, const TimingRules& rules);

/// Sets offsets to 0 until every rule holds (given floors at or below 0), and tells which ones it reset.
std::vector<bool> rvSettle(std::span<Tick> offsets, const TimingRules& rules);

}  // namespace rilvo
