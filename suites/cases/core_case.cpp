/*
 * Shifts, marks and orders the notes of a case. Apart from the search for the earliest start, the
 * functions take their list by value and return the changed copy, so a generator can chain them.
 */
#include "suites/cases/core_case.hpp"

#include <algorithm>
#include <tuple>

#include "engine/model/grouping.hpp"

namespace rilvo::suites {

Tick earliestStart(std::span<const RVNote> notes) {
    Tick earliest = notes.front().pos;
    for (const RVNote& note : notes) earliest = std::min(earliest, note.pos);
    return earliest;
}

std::vector<RVNote> shifted(std::vector<RVNote> notes, Tick shift) {
    for (RVNote& note : notes) note.pos += shift;
    return notes;
}

std::vector<RVNote> middleHalf(std::vector<RVNote> notes) {
    const auto keyOf = [&](std::size_t index) { return std::pair{notes[index].pos, notes[index].pitch}; };
    const Indices byTime = orderBy(notes.size(), keyOf);
    const std::size_t first = notes.size() / 4;
    // Ten notes give first 2 and end 7, so ranks 2 to 6 are selected. A lone note gives first 0,
    // and the `max` makes end 1 where the half would be 0.
    const std::size_t end = first + std::max<std::size_t>(1, notes.size() / 2);
    for (std::size_t rank = 0; rank < notes.size(); ++rank) notes[byTime[rank]].sel = first <= rank && rank < end;
    return notes;
}

std::vector<RVNote> trackSelected(std::vector<RVNote> notes, std::int64_t track) {
    for (RVNote& note : notes) note.sel = note.track == track;
    return notes;
}

std::vector<RVNote> sortedOrShuffled(std::vector<RVNote> notes, veltrain::VRng& rng) {
    if (rng.chance(0.3)) return shuffled(std::move(notes), rng);
    // Stable, so that notes alike in track, start and pitch keep the order they came in.
    std::stable_sort(notes.begin(), notes.end(), [](const RVNote& left, const RVNote& right) {
        return std::tie(left.track, left.pos, left.pitch) < std::tie(right.track, right.pos, right.pitch);
    });
    return notes;
}

}  // namespace rilvo::suites
