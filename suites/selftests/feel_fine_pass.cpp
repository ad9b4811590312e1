/*
 * Draws random notes with random offsets, has the offset planner plan them, and replays the steps
 * to see whether each note lands where the plan says. `finePass` runs the cases with the caller's
 * generator and collects them in one `FineTally`. A case keeps two views of each note: the exact
 * one, which is replayed, and the rounded one, which the planner is told. A plan is judged by the
 * offsets it claims to have applied, not by those that were asked for.
 */
#include "suites/selftests/feel_fine_pass.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "engine/model/arithmetic.hpp"
#include "suites/cases/settings.hpp"
#include "suites/selftests/close_pairs.hpp"

namespace rilvo::suites {
namespace {

constexpr std::size_t kCases = 3000;
/// A spread case has its onsets four times as far apart, and offsets of nearly a beat.
constexpr std::size_t kCasesPerSpreadCase = 10;

Tick drawOffset(LcgRng& rng, bool spread) {
    // The share is drawn first in either case, but only a case that is not spread draws again, to
    // choose between small and larger offsets.
    const double share = rng.range(-1.0, 1.0);
    if (spread) return truncToInt(share * 430.0);
    return truncToInt(share * (rng.chance(0.5) ? 25.0 : 70.0));
}

RVSimNote drawNote(LcgRng& rng, bool spread) {
    constexpr double kLengths[] = {60, 100, 120, 240, 480};
    const std::int64_t slot = rng.below(200);
    const Tick grid = rng.chance(0.3) ? 160 : 120;
    // About half the notes lie between two ticks, so that their rounded position differs from the
    // one the replay uses.
    const double fraction = rng.chance(0.5) ? 0.99 * rng.unit() : 0.0;
    const double len = rng.pick(kLengths);
    const double height = rng.unit();
    // One note in five comes from a range of three pitches, which makes notes of equal pitch close
    // together more likely.
    const double pitchRange = rng.chance(0.2) ? 3.0 : 30.0;
    // Slot 10 on the grid of 120 starts at tick 1200, or at 4800 in a spread case, plus the
    // fraction.
    return {.pos = fraction + static_cast<double>(slot * grid * (spread ? 4 : 1)),
            .len = len,
            .pitch = 48 + truncToInt(height * pitchRange)};
}

/// Every note gets a track of its own, so that no rule between the notes of a track holds an offset back.
void append(FineCase& drawn, RVSimNote note, Tick offset) {
    // The size before the insertion serves as the track number, so it is unique within the case.
    drawn.notes.push_back({.note = {.pos = roundToInt(note.pos),
                                    .len = roundToInt(note.len),
                                    .pitch = note.pitch,
                                    .off = offset,
                                    .track = std::ssize(drawn.notes)},
                           .truth = note});
}

FineCase drawCase(LcgRng& rng, bool spread) {
    const auto count = static_cast<std::size_t>(rng.between(1, 120));
    FineCase drawn;
    for (std::size_t index = 0; index < count; ++index) {
        const RVSimNote note = drawNote(rng, spread);
        append(drawn, note, drawOffset(rng, spread));
    }
    // Up to a third of the notes, and at most ten, are doubled: 20 notes give 6 unisons, 120 give
    // 10.
    const std::size_t unisons = count > 4 && rng.chance(0.5) ? std::min<std::size_t>(count / 3, 10) : 0;
    for (std::size_t index = 0; index < unisons; ++index) {
        // This must be a copy, because `append` may reallocate the vector it comes from.
        const PlanningNote<RVOffsetNote> unison = drawn.notes[index];
        // The double has the same position, length and pitch but may ask for an offset up to 4
        // ticks away, which tempts the planner to split the pair.
        append(drawn, unison.truth, unison.note.off + rng.between(-4, 4));
    }
    return drawn;
}

/// How many notes in a row the replay puts within a tick of their planned start, and not before the song.
std::size_t countPlaced(const FineCase& drawn, const RVOffsetPlan& plan) {
    const std::vector<RVSimTiming> replayed = rvSimulate(truthOf(drawn.notes), plan.steps);
    for (std::size_t index = 0; index < drawn.notes.size(); ++index) {
        const Tick planned = drawn.notes[index].note.pos + plan.applied[index];
        // One tick is allowed: for a planned 1205, a replay that rounds to 1204 or 1206 passes and
        // 1207 ends the count.
        if (planned < 0 || std::abs(roundToInt(replayed[index].pos) - planned) > 1) return index;
    }
    return drawn.notes.size();
}

}  // namespace

void FineTally::count(const FineCase& drawn, const RVOffsetPlan& plan) {
    steps.count(plan.steps.size());
    // A plan over the limit counts as one error and is not replayed.
    if (std::ssize(plan.steps) > kStepLimit) {
        ++errors;
        return;
    }
    if (!plan.fits) ++unfitted;

    const std::size_t placed = countPlaced(drawn, plan);
    if (placed < drawn.notes.size()) ++errors;
    // The misplaced note itself is included: 7 placed of 20 makes 8 checked, while 20 placed stays
    // at 20.
    const std::size_t checked = std::min(placed + 1, drawn.notes.size());
    checkedNotes += checked;
    for (std::size_t index = 0; index < checked; ++index) {
        if (plan.applied[index] == 0 && drawn.notes[index].note.off != 0) ++leftOnGrid;
    }
    // Closeness is measured on the rounded positions that the planner was told. `first` is the
    // lower index, and only that one has to be among the placed notes.
    for (const auto& [first, second] : closePairs(toldNotes(drawn.notes), 1)) {
        if (first < placed && plan.applied[first] != plan.applied[second]) ++splitUnisons;
    }
}

void FineTally::listFailures(FailureList& failures) const {
    // Notes left on the grid and plans that gave up are only counted; they fail nothing.
    if (errors > 0) failures.add("plan: {} errors", errors);
    if (splitUnisons > 0) failures.add("plan: {} unisons split", splitUnisons);
}

FineTally finePass(LcgRng& rng) {
    FineTally tally;
    for (std::size_t index = 0; index < kCases; ++index) {
        const FineCase drawn = drawCase(rng, /*spread=*/index % kCasesPerSpreadCase == 0);
        tally.count(drawn, rvPlanOffsets(toldNotes(drawn.notes), kStepLimit));
    }
    return tally;
}

}  // namespace rilvo::suites
