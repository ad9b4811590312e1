/*
 * Builds a case by laying bench takes over one another, one per track. multiCase draws the tracks
 * and a common anchor first; the takes, the tempo change and the metre change are then placed
 * relative to that anchor. The tempo is that of the first take, so it can be settled only after
 * the layers. Every draw advances the same generator, so adding or moving one alters whatever is
 * drawn later.
 */
#include "suites/cases/multi_case.hpp"

#include <utility>
#include <vector>

#include <fmt/core.h>

#include "engine/model/time_base.hpp"

namespace rilvo::suites {
namespace {

using veltrain::VRng;
using Tracks = std::span<const std::int64_t>;

constexpr std::int64_t kTracksInOrder[] = {0, 1, 2};
constexpr std::int64_t kTracksOutOfOrder[] = {3, 0, 7};
constexpr Tick kLateEntries[] = {0, 0, kWholeNote};
constexpr double kBeatsToTempoChange[] = {4.0, 8.0, 16.0};
constexpr double kTempoFactors[] = {0.75, 1.1, 1.5};

struct Layers {
    std::vector<RVNote> notes;
    double bpm;  ///< That of the first take.
};

Tracks drawTracks(VRng& rng) {
    const std::int64_t count = rng.between(2, 3);
    // Both tables need the same length, since the conditional would otherwise yield bare pointers,
    // which make no span, and at least the three entries that `count` can ask for.
    return Tracks(rng.chance(0.5) ? kTracksInOrder : kTracksOutOfOrder).first(count);
}

/// One take per track, moved by whole bars so that it enters at `anchor` or a bar later.
Layers drawLayers(VRng& rng, std::span<const BenchCase> bench, Tracks tracks, Tick anchor) {
    Layers layers{};
    for (const std::int64_t track : tracks) {
        const BenchCase& take = rng.pick(bench);
        // Set before an empty take is skipped, so that an empty first take still gives the song
        // its tempo.
        if (track == tracks.front()) layers.bpm = take.tempo;
        if (take.notes.empty()) continue;
        // Rounding down to a whole note keeps the take's place within its bar: a first note 2.25
        // whole notes in, with entry at 5, is moved by 3 and lands at 5.25.
        const Tick firstBar = earliestStart(take.notes) / kWholeNote * kWholeNote;
        const Tick entry = anchor + rng.pick(kLateEntries);
        for (RVNote note : shifted(take.notes, entry - firstBar)) {
            note.track = track;
            layers.notes.push_back(note);
        }
    }
    return layers;
}

std::vector<RVTempo> drawTempo(VRng& rng, double bpm, Tick anchor) {
    std::vector<RVTempo> tempo{{.beat = 0.0, .bpm = bpm}};
    if (rng.chance(0.4)) {
        const double beat = toBeats(anchor) + rng.pick(kBeatsToTempoChange);
        const double factor = rng.pick(kTempoFactors);
        tempo.push_back({.beat = beat, .bpm = bpm * factor});
    }
    return tempo;
}

std::vector<RVTimeSig> drawSignatures(VRng& rng, Tick anchor) {
    // The anchor counts whole notes, not 3/4 bars, so the change may fall inside a bar: an anchor
    // of one whole note is beat 4, one beat into the second bar.
    if (rng.chance(0.2)) return {Metre{3, 4}.at(0.0), Metre{4, 4}.at(toBeats(anchor))};
    return {kDefaultTimeSig};
}

std::vector<RVNote> drawSelection(VRng& rng, std::vector<RVNote> notes, Tracks tracks) {
    const double scheme = rng.unit();
    if (scheme < 0.4) return notes;
    if (scheme < 0.6) return trackSelected(std::move(notes), rng.pick(tracks));
    if (scheme < 0.8) return middleHalf(std::move(notes));
    return selectedAtRandom(std::move(notes), 0.6, rng);
}

}  // namespace

CoreCase multiCase(VRng& rng, std::span<const BenchCase> bench, std::int64_t index) {
    CoreCase drawn{.name = fmt::format("multi/{}", index), .mode = index % 2 == 1 ? RVMode::full : RVMode::starts};
    const Tracks tracks = drawTracks(rng);
    const Tick anchor = rng.between(0, 40) * kWholeNote;
    Layers layers = drawLayers(rng, bench, tracks, anchor);
    drawn.tempo = drawTempo(rng, layers.bpm, anchor);
    drawn.ts = drawSignatures(rng, anchor);
    drawn.notes = drawSelection(rng, std::move(layers.notes), tracks);
    if (rng.chance(0.25)) drawn.notes = shuffled(std::move(drawn.notes), rng);
    drawn.legatoKeep = rng.chance(0.6);
    return drawn;
}

}  // namespace rilvo::suites
