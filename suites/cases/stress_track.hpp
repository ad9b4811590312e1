// One track of messy playing.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/model/note.hpp"
#include "veltrain/rng.hpp"

namespace rilvo::suites {

/// Appends `beats` quarter notes of straight and triplet rhythms from `origin` on, all selected: a line, chords, rolled
/// chords, drums or a line over a bass, played unsteadily and strewn with grace notes and trills.
void stressTrack(veltrain::VRng& rng, std::int64_t track, Tick origin, std::int64_t beats, std::vector<RVNote>& notes);

}  // namespace rilvo::suites
