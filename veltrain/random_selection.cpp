/*
 * Builds arbitrary but repeatable input from a generator: notes first, then one tempo and a metre
 * that changes once. Every draw advances the same `rng`, so adding, dropping or reordering one
 * changes everything drawn after it, which is why the draws stand in statements of their own.
 */
#include "veltrain/random_selection.hpp"

#include <algorithm>
#include <utility>

namespace rilvo::veltrain {
namespace {

constexpr Tick kLengths[] = {60, 110, 230, 470, 950};
constexpr Tick kGaps[] = {0, 120, 160, 240, 480, 720, 960};
constexpr std::int64_t kDenominators[] = {4, 8};
constexpr RVTimeSig kMetreChange{.beat = 32.0, .num = 3, .den = 4};

/// A single note or, one time in five, a stack of major thirds. Some notes miss the beat slightly.
void addOnset(VRng& rng, std::int64_t track, Tick pos, std::vector<RVVelNote>& notes) {
    constexpr std::int64_t kMajorThird = 4;
    const std::int64_t voices = rng.chance(0.2) ? rng.between(2, 4) : 1;
    const std::int64_t top = rng.between(36, 84);
    for (std::int64_t voice = 0; voice < voices; ++voice) {
        // Drawn for each voice, so the notes of one chord can start apart. At position 0 a jitter
        // of -15 is cut back to 0.
        const Tick jitter = rng.chance(0.3) ? rng.between(-15, 15) : 0;
        const Tick length = rng.pick(kLengths);
        const std::int64_t velocity = rng.between(kMinVelocity, kMaxVelocity);
        notes.push_back({.track = track,
                         .pitch = top - kMajorThird * voice,
                         .pos = std::max<Tick>(pos + jitter, 0),
                         .len = length,
                         .vel = velocity});
    }
}

std::vector<RVVelNote> randomNotes(VRng& rng) {
    Tick pos = rng.between(0, 8) * (rvPPQ / 4);
    const std::int64_t tracks = rng.between(1, 3);
    const std::int64_t onsets = rng.between(3, 120);
    std::vector<RVVelNote> notes;
    for (std::int64_t onset = 0; onset < onsets; ++onset) {
        const std::int64_t track = rng.below(tracks);
        addOnset(rng, track, pos, notes);
        // A gap may be 0, which puts two onsets at one position, perhaps on the same track. With
        // jitter, a note at 495 can then come before one at 465, so the list is not sorted by
        // time.
        pos += rng.pick(kGaps);
    }
    return notes;
}

}  // namespace

Selection randomSelection(VRng& rng, std::span<const std::int64_t> numerators) {
    std::vector<RVVelNote> notes = randomNotes(rng);
    const double bpm = rng.range(50, 180);
    // `numerators` must not be empty, as one of them is picked.
    const std::int64_t num = rng.pick(numerators);
    const std::int64_t den = rng.pick(kDenominators);
    return {.notes = std::move(notes),
            .tempo = {{.beat = 0.0, .bpm = bpm}},
            .timesig = {{.beat = 0.0, .num = num, .den = den}, kMetreChange}};
}

}  // namespace rilvo::veltrain
