/*
 * Builds small takes for the humanizer by hand or by simple arithmetic, without a random
 * generator, and translates humanized notes into input for the offset planner. Most takes are
 * played exactly on target, so that a shift in the result does not stem from the playing; two of
 * them add known timing errors.
 */
#include "suites/cases/feel_takes.hpp"

#include "engine/model/grouping.hpp"
#include "engine/model/time_base.hpp"

namespace rilvo::suites {
namespace {

constexpr Tick kSecondBar = kWholeNote;
constexpr Tick kEighth = rvPPQ / 2;
constexpr Tick kSixteenth = rvPPQ / 4;

RVFeelNote playedExactly(std::int64_t track, std::int64_t pitch, Tick target, Tick length) {
    return {.track = track, .pitch = pitch, .target = target, .played = target, .end = target + length};
}

}  // namespace

// The first 60 ends at 2400, just where the next 60 starts on both tracks. The last two notes form
// the unison, and their order matters: `kUnisonSplittingOffsets` gives them 7 and 0 by index.
FeelScenario doubledRepeatScenario() {
    return {.notes = {playedExactly(0, 64, 1920, kSixteenth), playedExactly(0, 60, 2160, kEighth),
                      playedExactly(0, 60, 2400, kEighth), playedExactly(1, 60, 2400, kEighth)},
            .strength = 1.0};
}

FeelScenario doubledEndingScenario() {
    return {.notes = {playedExactly(0, 60, 1920, kSixteenth), playedExactly(0, 62, 2160, kEighth),
                      playedExactly(1, 62, 2160, kEighth)},
            .strength = 1.0};
}

// The notes are played 60 ticks early, 45 late and 10 late, while each of the first two ends on
// the target of the next.
FeelScenario earlyUpbeatScenario() {
    return {.notes = {{.track = 0, .pitch = 60, .target = 1800, .played = 1740, .end = 1920},
                      {.track = 0, .pitch = 62, .target = 1920, .played = 1965, .end = 2040},
                      {.track = 0, .pitch = 64, .target = 2040, .played = 2050, .end = 2160}},
            .strength = 0.5};
}

FeelScenario legatoScaleScenario() {
    FeelScenario scenario{.strength = 1.0};
    Tick target = kSecondBar;
    for (const std::int64_t pitch : {60, 62, 64, 65, 67, 69}) {
        scenario.notes.push_back(playedExactly(0, pitch, target, kSixteenth));
        target += kSixteenth;
    }
    return scenario;
}

FeelScenario eighthNotesScenario() {
    FeelScenario scenario{.strength = 1.0};
    for (std::int64_t place = 0; place < 32; ++place) {
        // The product is taken before the remainder, so the pitches run 60, 65, 70, 63 and so on.
        // A length of 200 leaves 40 ticks of rest before the next eighth.
        scenario.notes.push_back(playedExactly(0, 60 + 5 * place % 12, kSecondBar + kEighth * place, 200));
    }
    return scenario;
}

FeelScenario chordsScenario() {
    FeelScenario scenario{.strength = 0.7};
    for (std::int64_t place = 0; place < 64; ++place) {
        // Three places in a row share a target, and the track alternates by place, so each full
        // chord is split over both tracks. The 64 notes make 21 chords and one single note.
        RVFeelNote note = playedExactly(place % 2, 60 + place % 3, kSecondBar + kSixteenth * (place / 3), kSixteenth);
        // Moves only the played start, by -2 to 2 ticks; the target and the end stay.
        note.played += place % 5 - 2;
        scenario.notes.push_back(note);
    }
    return scenario;
}

// Measures the length from the target, not from the played start. `offsets` is read by note index
// without a check, so it needs at least as many entries as `notes`.
std::vector<RVOffsetNote> offsetInput(std::span<const RVFeelNote> notes, std::span<const Tick> offsets) {
    return mapped(allIndices(notes.size()), [&](std::size_t index) {
        const RVFeelNote& note = notes[index];
        return RVOffsetNote{.pos = note.target,
                            .len = note.end - note.target,
                            .pitch = note.pitch,
                            .off = offsets[index],
                            .track = note.track};
    });
}

}  // namespace rilvo::suites
