// The humanize material that `feeltest` and the golden files share. `Rng` is `VRng` or `LcgRng`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/model/note.hpp"
#include "engine/planning/offset_planner.hpp"
#include "engine/shaping/humanize.hpp"

namespace rilvo::suites {

/// A hand-made take and the strength that it is meant for.
struct FeelScenario {
    std::vector<RVFeelNote> notes;
    double strength;
};

/// "A": a repeated note, doubled by the only note of another track.
FeelScenario doubledRepeatScenario();
/// "A2": offsets for `doubledRepeatScenario` that would pull its unison apart.
inline constexpr Tick kUnisonSplittingOffsets[] = {0, 7, 7, 0};
/// "B": the second of two notes, doubled by the only note of another track.
FeelScenario doubledEndingScenario();
/// "C": a legato line whose upbeat was played early and whose downbeat late, at half strength.
FeelScenario earlyUpbeatScenario();
/// "D": a legato scale, played exactly.
FeelScenario legatoScaleScenario();
/// "line8": 32 detached eighth notes, played exactly.
FeelScenario eighthNotesScenario();
/// "hn": 64 notes on two tracks, in three-note chords a sixteenth apart, played up to 2 ticks off.
FeelScenario chordsScenario();

/// What the offset planner is told about humanized notes, given one offset per note.
std::vector<RVOffsetNote> offsetInput(std::span<const RVFeelNote> notes, std::span<const Tick> offsets);

inline constexpr Tick kFeelLengths[] = {60, 120, 240, 480};
/// From one onset to the next in a dense take, and in one with rests that open new phrases.
inline constexpr Tick kDenseSteps[] = {0, 120, 240, 480};
inline constexpr Tick kPhrasedSteps[] = {0, 120, 240, 480, 960, 1440};

/// A start up to a thirty-second note from `target`.
template <class Rng>
Tick playedNear(Rng& rng, Tick target) {
    return target + rng.between(-60, 59);
}

/// A humanize amount of 0.3 to 1, enough to move most notes by a tick or more.
template <class Rng>
double audibleHumanize(Rng& rng) {
    return 0.3 + 0.7 * rng.unit();
}

/// In most takes, doubles about a third of the notes on another of the tracks 0...2, at the same pitch and target.
template <class Rng>
void addDoubles(Rng& rng, std::vector<RVFeelNote>& notes) {
    constexpr Tick kOtherLengths[] = {60, 120, 240};
    if (!rng.chance(0.6)) return;
    const std::size_t originals = notes.size();
    for (std::size_t index = 0; index < originals; ++index) {
        if (!rng.chance(0.35)) continue;
        RVFeelNote doubled = notes[index];
        if (!rng.chance(0.7)) doubled.end = doubled.target + rng.pick(kOtherLengths);
        doubled.track = (doubled.track + rng.between(1, 2)) % 3;
        doubled.played = playedNear(rng, doubled.target);
        notes.push_back(doubled);
    }
}

/// A take to humanize once whole and once from `cut` on. Both runs must give its tail the same offsets.
struct SplitCase {
    std::vector<RVFeelNote> notes;
    double strength;
    double humanize;
    std::size_t cut;

    std::span<const RVFeelNote> tail() const { return std::span(notes).subspan(cut); }
    /// All that the second run learns of the notes before the cut.
    RVEarlierEnds beforeTail() const { return {{0, notes[cut - 1].end}}; }
};

/// 64 detached sixteenth notes on track 0, at full strength for an even `index` and at half strength for an odd one.
template <class Rng>
SplitCase splitCase(Rng& rng, std::size_t index) {
    constexpr std::int64_t kPitches[] = {60, 62, 64, 65, 67};
    SplitCase drawn{.strength = index % 2 == 0 ? 1.0 : 0.5};
    for (std::int64_t place = 0; place < 64; ++place) {
        const Tick target = 1920 + 120 * place;
        const Tick played = target + rng.between(-20, 19);
        drawn.notes.push_back(
            {.track = 0, .pitch = kPitches[place % 5], .target = target, .played = played, .end = target + 60});
    }
    drawn.humanize = audibleHumanize(rng);
    drawn.cut = static_cast<std::size_t>(rng.between(8, 55));
    return drawn;
}

}  // namespace rilvo::suites
