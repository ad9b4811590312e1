// One player's part in a generated piece.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/model/note.hpp"
#include "suites/cases/music_piece.hpp"
#include "veltrain/rng.hpp"

namespace rilvo::suites {

enum class Role { melody, chords, bass, arp, drums };

/// Draws a player (rhythmic feel, steadiness, articulation, key) and appends what they play in every bar of `piece`,
/// all selected.
void playPart(veltrain::VRng& rng, const Piece& piece, Role role, std::int64_t track, std::vector<RVNote>& notes);

}  // namespace rilvo::suites
