/*
 * Checks that humanizing leaves phrase starts at their played timing while it does move the notes
 * inside phrases. `phraseStartPass` draws a trial, humanizes it and hands the offsets to
 * `PhraseStartTally::count`, which sorts the notes of each track into starts and inner notes. A
 * moved start is a failure at once when the strength is full, and otherwise only adds to a count.
 * `listFailures` judges those counts, so it belongs after the last trial.
 */
#include "suites/selftests/feel_phrase_pass.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/model/arithmetic.hpp"
#include "engine/model/grouping.hpp"
#include "engine/model/time_base.hpp"
#include "suites/cases/feel_takes.hpp"
#include "suites/cases/plan_cases.hpp"
#include "suites/selftests/feel_rules.hpp"

namespace rilvo::suites {
namespace {

constexpr std::size_t kCases = 800;
/// A note may move by this share of the gap to the onset before or after it.
constexpr double kWindowShare = 0.45;
/// Stands for the gap before a track's first onset and after its last.
constexpr Tick kOpenGap = 960;
/// Rule conflicts may move one phrase start in this many.
constexpr std::size_t kStartsPerConflict = 200;

std::vector<RVFeelNote> drawPhrasedTake(LcgRng& rng) {
    Tick target = rng.below(8) * 240;
    std::vector<RVFeelNote> notes(static_cast<std::size_t>(rng.between(2, 41)));
    for (RVFeelNote& note : notes) {
        note.target = target;
        note.end = target + rng.pick(kFeelLengths);
        // About half the notes are played exactly on target and so have no timing of their own to
        // keep.
        note.played = rng.chance(0.5) ? target : playedNear(rng, target);
        note.track = rng.below(2);
        note.pitch = rng.between(60, 64);
        // The target advances only after the note is complete, so end and played time belong to
        // the same onset.
        target += rng.pick(kPhrasedSteps);
    }
    return notes;
}

FeelTrial drawTrial(LcgRng& rng) {
    FeelTrial trial{.notes = drawPhrasedTake(rng)};
    trial.meter = rng.pick(feelTestMeters);
    // Full strength is set outright in about 40 % of the trials, because `countNote` applies its
    // strict check only when the strength equals 1.0.
    trial.strength = rng.chance(0.4) ? 1.0 : rng.unit();
    trial.tempo = randomTempo(rng);
    trial.humanize = audibleHumanize(rng);
    return trial;
}

/// What lies around a note on its track, in ticks from its target.
struct Surroundings {
    std::optional<Tick> rest;  ///< Since the last end among the earlier notes; negative while one still sounds.
    std::optional<Tick> gapBefore;
    std::optional<Tick> gapAfter;
    bool opensLegato = false;
};

void keepSmaller(std::optional<Tick>& smallest, Tick value) {
    // An empty optional takes `value` itself, so the first call sets it and later ones can only
    // lower it.
    smallest = std::min(smallest.value_or(value), value);
}

Surroundings surroundingsOf(const RVFeelNote& note, std::span<const RVFeelNote> notes, IndexSpan track) {
    Surroundings around;
    for (const std::size_t index : track) {
        const RVFeelNote& other = notes[index];
        if (other.target < note.target) {
            // The smallest difference belongs to the latest end: for a target of 960 and earlier
            // ends at 480 and 1000, the rests are 480 and -40, and -40 stays. Notes with the same
            // target count neither as earlier nor as later.
            keepSmaller(around.rest, note.target - other.end);
            keepSmaller(around.gapBefore, note.target - other.target);
        }
        if (other.target > note.target) keepSmaller(around.gapAfter, other.target - note.target);
        if (continuesLegato(note, other)) around.opensLegato = true;
    }
    return around;
}

// The note finds itself in `notes` too, hence more than one match. The search covers all tracks,
// as a double on another track can hold a note back.
bool isDoubled(const RVFeelNote& note, std::span<const RVFeelNote> notes) {
    return std::count_if(notes.begin(), notes.end(), [&](const RVFeelNote& other) { return inUnison(note, other); }) >
           1;
}

/// A phrase start keeps its played timing, as far as the strength and its window allow.
Tick wantedOffset(const RVFeelNote& note, const Surroundings& around, double strength) {
    const auto reach = [](std::optional<Tick> gap) {
        return truncToInt(kWindowShare * static_cast<double>(gap.value_or(kOpenGap)));
    };
    // With the onset before 480 ticks away and the next 240 away, the offset may run from -216 to
    // 108. The target caps the early side, so a note at tick 100 moves back by 100 at most and
    // never before the song. Targets must not be negative, or the bounds could cross.
    return std::clamp(keptTiming(note, strength), -std::min(note.target, reach(around.gapBefore)),
                      reach(around.gapAfter));
}

std::string takeText(std::span<const RVFeelNote> notes, std::span<const Tick> offsets) {
    const auto noteText = [&](std::size_t index) {
        const RVFeelNote& note = notes[index];
        // One note reads as track, pitch, target, end, played time and offset, such as
        // "0:62@480-600p470=-10".
        return fmt::format(R"("{}:{}@{}-{}p{}={}")", note.track, note.pitch, note.target, note.end, note.played,
                           offsets[index]);
    };
    return fmt::format("[{}]", fmt::join(mapped(allIndices(notes.size()), noteText), ", "));
}

void countNote(PhraseStartTally& tally, const FeelTrial& trial, std::span<const Tick> offsets, IndexSpan track,
               std::size_t index, FailureList& failures) {
    const RVFeelNote& note = trial.notes[index];
    const Tick offset = offsets[index];
    const bool fullStrength = trial.strength == 1.0;
    const Surroundings around = surroundingsOf(note, trial.notes, track);
    // A note is inside a phrase when it follows the latest earlier end by less than a counted
    // beat. A rest of exactly one beat makes it a start, and so does having no earlier note on the
    // track.
    if (around.rest && *around.rest < countedBeat(trial.meter.num, trial.meter.den)) {
        tally.inner.count(offset);
        if (fullStrength) tally.innerAtFullStrength.count(offset);
        return;
    }

    ++tally.checked;
    const Tick wanted = wantedOffset(note, around, trial.strength);
    if (offset == wanted) return;
    if (!fullStrength) {
        // A start that opens a legato line may be pulled back towards the grid, but not past it:
        // if -12 is wanted, -5 counts as giving way, while 3 or -15 is a conflict.
        const bool gaveWay = around.opensLegato && wanted < offset && offset <= 0;
        ++(gaveWay ? tally.towardsGrid : tally.conflicts);
    } else if (!failures.full()) {
        // `add` would drop the text of a full list anyway; asking first saves building the text of
        // the whole take.
        failures.add("phrase start moved: s 1.0, target {}, want {}, got {}; {}", note.target, wanted, offset,
                     takeText(trial.notes, offsets));
    }
}

}  // namespace

void PhraseStartTally::count(const FeelTrial& trial, std::span<const Tick> offsets, FailureList& failures) {
    for (const IndexSpan track : groupByTrack(trial.notes)) {
        for (const std::size_t index : track) {
            // Doubled notes are left out of both groups, since their timing also depends on the
            // other note of the unison.
            if (!isDoubled(trial.notes[index], trial.notes)) countNote(*this, trial, offsets, track, index, failures);
        }
    }
}

void PhraseStartTally::listFailures(FailureList& failures) const {
    // Multiplying avoids a division by zero and rounding: of 1000 checked starts, 5 conflicts pass
    // and 6 fail.
    if (conflicts * kStartsPerConflict > checked) {
        failures.add("{} of {} phrase starts moved by rule conflicts", conflicts, checked);
    }
    if (innerAtFullStrength.humanized == 0) failures.add("humanize moved no inner note at 100 % strength");
    // More than half must have moved: of 101 inner notes 50 are too few and 51 suffice. A run
    // without any inner note fails as well, because 0 is not above 0.
    if (inner.humanized <= inner.all / 2) {
        failures.add("humanize moved only {} of {} inner notes", inner.humanized, inner.all);
    }
}

PhraseStartTally phraseStartPass(LcgRng& rng, FailureList& failures) {
    PhraseStartTally tally;
    for (std::size_t index = 0; index < kCases; ++index) {
        const FeelTrial trial = drawTrial(rng);
        // Failures at full strength enter the list here, during the pass; the limits on the totals
        // are left to `listFailures`.
        tally.count(trial, trial.humanized().offsets, failures);
    }
    return tally;
}

}  // namespace rilvo::suites
