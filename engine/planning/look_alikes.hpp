// Notes that a step's filter cannot tell apart, and the change that they can share.
//
// The workstation holds starts and lengths between ticks, so a filter must leave a tick of room around a note.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "engine/model/grouping.hpp"
#include "engine/planning/pitch_index.hpp"
#include "engine/planning/step.hpp"

namespace rilvo {

/// The room that a filter leaves on each side of a note's whole-tick start or length.
inline constexpr Tick kFilterRoom = 1;

/// Whether the length windows of two notes overlap.
inline bool lengthsAlike(Tick first, Tick second) {
    return std::abs(first - second) <= 2 * kFilterRoom;
}

/// The term that catches a note and its look-alikes. `hi` needs no room, as it includes the whole of its tick.
inline RVTerm lookAlikeTerm(Tick pos, Tick len, std::int64_t pitch) {
    return {.lo = pos - kFilterRoom, .hi = pos, .pitch = pitch, .lenLo = len - kFilterRoom, .lenHi = len + kFilterRoom};
}

/// The largest change that takes neither of two notes further than it wants to go, nor the other way.
constexpr std::int64_t sharedChange(std::int64_t first, std::int64_t second) {
    return std::clamp(first, std::min<std::int64_t>(second, 0), std::max<std::int64_t>(second, 0));
}

/// A change shrunk toward 0 to a multiple of `granularity`, so that more notes share a step.
constexpr std::int64_t coarsened(std::int64_t change, std::int64_t granularity) {
    return change / granularity * granularity;
}

/// Notes split into sets, which are numbered in the order of their first notes.
struct Partition {
    Indices setOf;  ///< For each note.
    std::size_t count = 0;
};

/// Joins notes into sets, directly or through others.
class DisjointSets {
public:
    explicit DisjointSets(std::size_t noteCount) : parent_(allIndices(noteCount)) {}

    void join(std::size_t first, std::size_t second);
    Partition partition() &&;

private:
    std::size_t find(std::size_t note);

    Indices parent_;  ///< An earlier note of the same set; the first note of a set is its own parent.
};

/// Joins every two notes of one pitch that start within a tick of each other and that `alike(note, note)` accepts.
template <class Predicate>
Partition joinLookAlikes(const PitchIndex& starts, Predicate alike) {
    const NoteStarts places = starts.all();
    DisjointSets sets(places.size());
    for (auto place = places.begin(); place != places.end(); ++place) {
        for (auto later = place + 1; later != places.end(); ++later) {
            if (later->pitch != place->pitch || later->tick - place->tick > kFilterRoom) break;
            if (alike(place->note, later->note)) sets.join(place->note, later->note);
        }
    }
    return std::move(sets).partition();
}

}  // namespace rilvo
