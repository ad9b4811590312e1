/*
 * Draws one quantizer case in stages: signatures and tempo, then the notes of all tracks, then
 * damage, selection and order. The note stages hand one list on, so each works on what the one
 * before has left. All of them draw from the same generator, which makes the order of the stages
 * part of the result. Most stages spend a single draw on choosing a scheme and compare it with
 * rising limits.
 */
#include "suites/cases/stress_case.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

#include <fmt/core.h>

#include "engine/model/time_base.hpp"
#include "suites/cases/stress_track.hpp"

namespace rilvo::suites {
namespace {

using veltrain::VRng;

constexpr Metre kFirstMetres[] = {{4, 4}, {3, 4}, {6, 8}, {7, 8}, {5, 4}, {12, 8}, {2, 2}, {5, 8}};
constexpr double kBeatsBetweenMetres[] = {4.0, 8.0, 12.0, 16.0, 3.0, 6.0, 7.0, 3.5, 10.0, 2.5};
constexpr Metre kLaterMetres[] = {{3, 4},  {4, 4}, {6, 8}, {7, 8}, {5, 4}, {2, 4},
                                  {12, 8}, {5, 8}, {9, 8}, {2, 2}, {7, 16}};
constexpr double kDisplacedSignatureBeats[] = {2.0, -4.0, 1.5, 8.0};
// Numerators and denominators are drawn apart, so one of the nine pairs is a plain 4/4.
constexpr std::int64_t kOddNumerators[] = {0, -3, 4};
constexpr std::int64_t kOddDenominators[] = {0, 4, -8};

constexpr double kBaseTempi[] = {60.0, 84.0, 96.5, 100.0, 120.0, 120.0, 132.0, 144.25, 160.0, 190.0, 240.0, 43.333333};
constexpr double kBeatsBetweenTempi[] = {1.0, 2.0, 4.0, 8.0, 16.0, 0.5, 33.25};
constexpr double kOddTempi[] = {3.0, 5.0, 999.0, 1500.0, 0.0, -20.0};
constexpr double kLateTempoBeats[] = {4.0, 100.0};

constexpr std::int64_t kTrackCounts[] = {1, 1, 2, 2, 3, 4};
constexpr double kOriginBeats[] = {0.0, 0.0, 0.0, 4.0, 16.0, 33.5, 100.0, 1000.0, 20000.0, 0.25};
constexpr Tick kOriginNudges[] = {0, 0, 0, 7, 13};
constexpr std::int64_t kBeatCounts[] = {2, 4, 8, 8, 12, 16, 24};
constexpr std::int64_t kTrackMultipliers[] = {1, 1, 3};
constexpr Tick kLateEntries[] = {0, 0, 0, 480, 1920};

constexpr Tick kDuplicateShifts[] = {0, 0, 0, 1, 2, -1, -2, 3, 5, 9, 14};
constexpr Tick kDuplicateLengthChanges[] = {0, 0, 1, -1, 2, 30, -30};
constexpr Tick kOddLengths[] = {4800, 19200, 1};
constexpr Tick kLeadIns[] = {5, 100, 480, 1000};

/// Changes that ignore the bar lines; now and then two at one beat, or listed out of order.
std::vector<RVTimeSig> drawChangingSignatures(VRng& rng) {
    std::vector<RVTimeSig> signatures{rng.pick(kFirstMetres).at(0.0)};
    for (std::int64_t changes = rng.between(1, 4); changes > 0; --changes) {
        // Counted from the signature before, not from 0: gaps of 3.5 and 4 put changes at 3.5 and
        // 7.5.
        const double beat = signatures.back().beat + rng.pick(kBeatsBetweenMetres);
        signatures.push_back(rng.pick(kLaterMetres).at(beat));
    }
    // Shares its beat with the last signature and is listed after it, unless the shuffle below
    // moves it.
    if (rng.chance(0.15)) signatures.push_back(Metre{3, 8}.at(signatures.back().beat));
    if (rng.chance(0.2)) return shuffled(std::move(signatures), rng);
    return signatures;
}

std::vector<RVTimeSig> drawSignatures(VRng& rng) {
    // The limits are cumulative: 0.55 to 0.62 is a share of 7 in 100, and the 30 in 100 from 0.7
    // up get the default signature.
    const double kind = rng.unit();
    if (kind < 0.55) return drawChangingSignatures(rng);
    if (kind < 0.62) return {Metre{4, 4}.at(rng.pick(kDisplacedSignatureBeats))};
    if (kind < 0.66) return {};
    if (kind < 0.7) {
        const std::int64_t num = rng.pick(kOddNumerators);
        const std::int64_t den = rng.pick(kOddDenominators);
        return {Metre{num, den}.at(0.0)};
    }
    return {kDefaultTimeSig};
}

std::vector<RVTempo> drawChangingTempo(VRng& rng, RVTempo first) {
    std::vector<RVTempo> tempo{first};
    for (std::int64_t changes = rng.between(1, 5); changes > 0; --changes) {
        const double beat = tempo.back().beat + rng.pick(kBeatsBetweenTempi);
        const double bpm = rng.range(40.0, 260.0);
        // Keeps three decimals: 123.45678 becomes 123.457.
        tempo.push_back({.beat = beat, .bpm = std::round(bpm * 1000.0) / 1000.0});
    }
    return tempo;
}

std::vector<RVTempo> drawTempo(VRng& rng) {
    // Drawn before the scheme and even where the result leaves it out, so the number of draws up
    // to `kind` is fixed.
    const RVTempo base{.beat = 0.0, .bpm = rng.pick(kBaseTempi)};
    const double kind = rng.unit();
    if (kind < 0.35) return drawChangingTempo(rng, base);
    if (kind < 0.4) return {{.beat = 0.0, .bpm = rng.pick(kOddTempi)}};
    if (kind < 0.43) return {};
    // Here the only tempo starts after beat 0, which leaves the opening without one.
    if (kind < 0.46) return {{.beat = rng.pick(kLateTempoBeats), .bpm = 90.0}};
    return {base};
}

/// Never empty: every cell has a note within its first beat.
std::vector<RVNote> drawTracks(VRng& rng, std::int64_t trackCount) {
    Tick origin = toTicks(rng.pick(kOriginBeats));
    // A separate statement, because the operands of one sum could be evaluated in either order and
    // swap the draws.
    origin += rng.pick(kOriginNudges);
    const std::int64_t beats = rng.pick(kBeatCounts);
    std::vector<RVNote> notes;
    for (std::int64_t part = 0; part < trackCount; ++part) {
        // The multiplier is drawn anew for each part, so numbers may have gaps or coincide: part 1
        // times 3 and part 3 times 1 are both track 3.
        const std::int64_t track = part * rng.pick(kTrackMultipliers);
        // The tracks share origin and length in beats; only the entry sets them apart.
        const Tick entry = origin + rng.pick(kLateEntries);
        stressTrack(rng, {.track = track, .origin = entry, .beats = beats}, notes);
    }
    return notes;
}

void addDuplicates(VRng& rng, std::vector<RVNote>& notes) {
    // Taken before the loop, so copies are made from the original notes and not from other copies.
    // `notes` must not be empty, or there is nothing to draw.
    const std::int64_t played = std::ssize(notes);
    // Up to a sixth of the notes, but at least one copy: 20 notes get 1 to 3, while 4 notes get 1,
    // as 4 / 6 is 0.
    for (std::int64_t copies = rng.between(1, std::max<std::int64_t>(1, played / 6)); copies > 0; --copies) {
        RVNote copy = notes[rng.below(played)];
        copy.pos += rng.pick(kDuplicateShifts);
        // A length of 20 changed by -30 stops at 0.
        if (rng.chance(0.5)) copy.len = std::max<Tick>(0, copy.len + rng.pick(kDuplicateLengthChanges));
        if (rng.chance(0.4)) copy.track = rng.between(0, 5);
        notes.push_back(copy);
    }
}

void spoilLengths(VRng& rng, std::vector<RVNote>& notes) {
    for (RVNote& note : notes) {
        // One draw decides for both kinds: 3 notes in 100 lose their length, and 1 in 100 gets an
        // odd one.
        const double fate = rng.unit();
        if (fate < 0.03) {
            note.len = 0;
        } else if (fate < 0.04) {
            note.len = rng.pick(kOddLengths);
        }
    }
}

std::vector<RVNote> drawDamage(VRng& rng, std::vector<RVNote> notes) {
    if (rng.chance(0.6)) addDuplicates(rng, notes);
    // Runs after the copying, so that copies can be spoiled too.
    spoilLengths(rng, notes);
    if (!rng.chance(0.08)) return notes;
    // Cancels the earliest start and goes on by the lead-in: a first note at 960 with a lead-in of
    // 100 is moved by -1060, to -100.
    const Tick beforeSongStart = -(earliestStart(notes) + rng.pick(kLeadIns));
    return shifted(std::move(notes), beforeSongStart);
}

std::vector<RVNote> drawSelection(VRng& rng, std::vector<RVNote> notes) {
    const double scheme = rng.unit();
    if (scheme < 0.35) return notes;
    if (scheme < 0.6) return middleHalf(std::move(notes));
    if (scheme < 0.8) return selectedAtRandom(std::move(notes), 0.7, rng);
    if (scheme < 0.9) {
        const std::int64_t leftOut = rng.between(0, 5);
        // If no note is on the drawn track, all are selected; if all are on it, none is.
        for (RVNote& note : notes) note.sel = note.track != leftOut;
        return notes;
    }
    return selectedAtRandom(std::move(notes), 0.15, rng);
}

}  // namespace

CoreCase stressCase(VRng& rng, std::int64_t index) {
    CoreCase drawn{.name = fmt::format("stress/{}", index), .mode = index % 2 == 1 ? RVMode::full : RVMode::starts};
    // Drawn ahead of the signatures though used only for the notes. Moving it down would change
    // the case.
    const std::int64_t trackCount = rng.pick(kTrackCounts);
    drawn.ts = drawSignatures(rng);
    drawn.tempo = drawTempo(rng);
    drawn.notes = drawTracks(rng, trackCount);
    // Damage comes before the selection, so copied notes are selected or left out like the others.
    drawn.notes = drawDamage(rng, std::move(drawn.notes));
    drawn.notes = drawSelection(rng, std::move(drawn.notes));
    drawn.notes = sortedOrShuffled(std::move(drawn.notes), rng);
    drawn.legatoKeep = rng.chance(0.7);
    return drawn;
}

}  // namespace rilvo::suites
