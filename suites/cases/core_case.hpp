// A case for the quantize pipeline, and the ways in which the generators select and order its notes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/model/note.hpp"
#include "veltrain/rng.hpp"

namespace rilvo::suites {

struct CoreCase {
    std::string name;
    std::vector<RVNote> notes;
    std::vector<RVTempo> tempo;
    std::vector<RVTimeSig> ts;  ///< The time signatures.
    RVMode mode;
    bool legatoKeep;
};

struct CoreResult {
    CoreCase c;                     ///< The case.
    std::vector<RVTarget> targets;  ///< As `rvProcess` returned them.
};

/// A time signature without a place.
struct Metre {
    std::int64_t num;
    std::int64_t den;

    constexpr RVTimeSig at(double beat) const { return {.beat = beat, .num = num, .den = den}; }
};

/// Where the first of `notes` starts. There is at least one.
Tick earliestStart(std::span<const RVNote> notes);

std::vector<RVNote> shifted(std::vector<RVNote> notes, Tick shift);

/// Selects the middle half of the notes in time order, at least one, and no other.
std::vector<RVNote> middleHalf(std::vector<RVNote> notes);

/// Selects the notes of one track and no other.
std::vector<RVNote> trackSelected(std::vector<RVNote> notes, std::int64_t track);

/// Selects each note with the probability `share`, at one draw per note.
template <class Note>
std::vector<Note> selectedAtRandom(std::vector<Note> notes, double share, veltrain::VRng& rng) {
    for (Note& note : notes) note.sel = rng.chance(share);
    return notes;
}

/// A Fisher-Yates shuffle from the last item down.
template <class Item>
std::vector<Item> shuffled(std::vector<Item> items, veltrain::VRng& rng) {
    for (std::size_t count = items.size(); count > 1; --count) std::swap(items[count - 1], items[rng.next() % count]);
    return items;
}

/// Mostly by track, start and pitch, as a workstation lists notes; now and then in no order at all.
std::vector<RVNote> sortedOrShuffled(std::vector<RVNote> notes, veltrain::VRng& rng);

}  // namespace rilvo::suites
