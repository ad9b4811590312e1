// One track of messy playing.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/model/note.hpp"
#include "veltrain/rng.hpp"

namespace rilvo::suites {

/// Where a track plays. Its three integers travel by name, so that they cannot be swapped.
struct TrackPlace {
    std::int64_t track;
    Tick origin;         ///< Where its first beat starts.
    std::int64_t beats;  ///< Quarter notes.
};

/// Appends `place.beats` quarter notes of straight and triplet rhythms from `place.origin` on, all selected: a line,
/// chords, rolled chords, drums or a line over a bass, played unsteadily and strewn with grace notes and trills.
void stressTrack(veltrain::VRng& rng, const TrackPlace& place, std::vector<RVNote>& notes);

}  // namespace rilvo::suites
