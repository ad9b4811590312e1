/*
 * Assembles a generated performance: a piece is drawn first, then the tracks, then one part per
 * track, written against that piece. Parts are appended one after another, so the notes are not in
 * time order across tracks until sortedOrShuffled settles their order at the end. The selection is
 * drawn before that, and tempo and metre are copied from the piece.
 */
#include "suites/cases/music_case.hpp"

#include <span>
#include <utility>
#include <vector>

#include <fmt/core.h>

#include "suites/cases/music_part.hpp"
#include "suites/cases/music_piece.hpp"

namespace rilvo::suites {
namespace {

using veltrain::VRng;
using Tracks = std::span<const std::int64_t>;

// Repeats weight the draw: one part and two parts each fill two of the five places, three parts
// only one.
constexpr std::size_t kPartCounts[] = {1, 1, 2, 2, 3};
constexpr std::int64_t kTracksApart[] = {0, 2, 5};
constexpr std::int64_t kTracksAdjacent[] = {0, 1, 2};
// Leaves out bass and drums, so the first track, and with it a piece of one part, is always a
// melody, chords or an arpeggio.
constexpr Role kLeadingRoles[] = {Role::melody, Role::melody, Role::chords, Role::arp};
constexpr Role kFurtherRoles[] = {Role::melody, Role::melody, Role::chords, Role::bass, Role::arp, Role::drums};

Tracks drawTracks(VRng& rng) {
    const std::size_t count = rng.pick(kPartCounts);
    return Tracks(rng.chance(0.3) ? kTracksApart : kTracksAdjacent).first(count);
}

std::vector<RVNote> drawParts(VRng& rng, const Piece& piece, Tracks tracks) {
    std::vector<RVNote> notes;
    for (const std::int64_t track : tracks) {
        const Role role = track == tracks.front() ? rng.pick(kLeadingRoles) : rng.pick(kFurtherRoles);
        playPart(rng, piece, role, track, notes);
    }
    return notes;
}

std::vector<RVNote> drawSelection(VRng& rng, std::vector<RVNote> notes, Tracks tracks) {
    const double scheme = rng.unit();
    if (scheme < 0.5) return notes;
    if (scheme < 0.7) return middleHalf(std::move(notes));
    if (scheme < 0.85) return trackSelected(std::move(notes), rng.pick(tracks));
    return selectedAtRandom(std::move(notes), 0.75, rng);
}

}  // namespace

CoreCase musicCase(VRng& rng, std::int64_t index) {
    const Piece piece = drawPiece(rng);
    const Tracks tracks = drawTracks(rng);
    std::vector<RVNote> notes = drawParts(rng, piece, tracks);
    notes = drawSelection(rng, std::move(notes), tracks);
    notes = sortedOrShuffled(std::move(notes), rng);
    const bool legatoKeep = rng.chance(0.7);
    return {.name = fmt::format("music/{}", index),
            .notes = std::move(notes),
            .tempo = piece.tempo,
            .ts = piece.timesig,
            .mode = index % 2 == 0 ? RVMode::full : RVMode::starts,
            .legatoKeep = legatoKeep};
}

}  // namespace rilvo::suites
