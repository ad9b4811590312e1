/*
 * Runs rvProcess from end to end on takes whose right answer is known, and compares the targets
 * with it. Figures are written in ticks, 480 to the quarter and 1920 to the bar, then roughened by
 * `perform` or given sloppy starts by hand. Targets come back track by track, in input order
 * within a track, so a take on one track can be compared as a plain list. Random takes come from
 * fixed seeds, so a failure can be repeated.
 */
#include "engine/quantize/process.hpp"

#include <gmock/gmock.h>

#include "engine/model/grouping.hpp"
#include "engine/model/random.hpp"
#include "tests/support/performance.hpp"

namespace rilvo {
namespace {

using test::kBar;
using test::melody;
using test::note;
using test::perform;
using test::startsOf;
using testing::Each;
using testing::ElementsAre;
using testing::Field;

std::vector<RVTarget> quantized(const std::vector<RVNote>& notes, const std::vector<RVTimeSig>& timesig = {}) {
    return rvProcess(notes, {}, timesig, RVMode::starts, {});
}

// The list follows the order of the targets, which matches the input as long as all notes are
// selected and share a track.
std::vector<Tick> targetStarts(const std::vector<RVNote>& notes, const std::vector<RVTimeSig>& timesig = {}) {
    return mapped(quantized(notes, timesig), [](const RVTarget& target) { return target.tpos; });
}

// The last start is read before any chord is appended, since `notes.back()` changes from then on;
// `notes` must not be empty. Eight rounds of a 960-tick figure end with a start at 9120, so chords
// fall on 1920, 2880 and so on up to 8640.
std::vector<RVNote> overChords(std::vector<RVNote> notes) {
    const Tick end = notes.back().pos;
    for (Tick pos = kBar; pos < end; pos += kBar / 2) {
        for (const std::int64_t pitch : {48, 55, 52}) notes.push_back(note(pos, 900, pitch));
    }
    return notes;
}

TEST(Process, BringsSloppyPlayingBackToWhatWasWritten) {
    // The 7/8 figure adds up to 1680 ticks, which is seven eighths, and begins at beat 4 together
    // with its signature, so it fills whole bars.
    const struct {
        const char* name;
        std::vector<RVNote> written;
        test::Player player;
        std::vector<RVTimeSig> timesig;
    } cases[] = {
        {"eighths and sixteenths", melody({240, 240, 120, 120, 240, 480, 360, 120}, 6), {.spread = 11}},
        {"triplets", melody({160, 160, 160, 320, 160}, 10), {.spread = 10}},
        {"straight and triplet in turn", melody({240, 240, 160, 160, 160, 120, 120, 120, 120, 480}, 6)},
        {"rushing", melody({240, 120, 120, 480}, 8), {.lag = -45}},
        {"recorded with latency", melody({240, 240, 480}, 8), {.spread = 4, .lag = 65}},
        {"over chords", overChords(melody({240, 120, 120, 480}, 8)), {.spread = 7}},
        {"in 7/8", melody({240, 240, 480, 240, 120, 120, 240}, 6), {}, {{0, 4, 4}, {4, 7, 8}}},
    };
    for (const auto& test : cases) {
        for (std::uint64_t seed = 1; seed <= 10; ++seed) {
            // The starts as written are expected, not shifted by the player's lag, so a steady lag
            // has to be recognized and taken out.
            EXPECT_EQ(targetStarts(perform(test.written, test.player, seed), test.timesig), startsOf(test.written))
                << test.name << ", seed " << seed;
        }
    }
}

/// Bars of straight and triplet figures, some of them over a chord, as a sequencer would have them.
std::vector<RVNote> writtenOnTheGrid(std::uint64_t seed, std::int64_t track) {
    // Each cell adds up to 480, so the next one begins on a beat again and the last ends exactly
    // at the fifth bar line. Shorter cells are filled up with zeros, which end the inner loop.
    constexpr Tick kCells[][4] = {{480}, {240, 240}, {120, 120, 240}, {160, 160, 160}, {320, 160}, {360, 120}};
    RVRandom random{seed};
    std::vector<RVNote> notes;
    for (Tick pos = kBar; pos < 5 * kBar;) {
        for (const Tick value : kCells[random.next() % std::size(kCells)]) {
            if (value == 0) break;
            const auto pitch = static_cast<std::int64_t>(60 + random.next() % 12);
            notes.push_back(note(pos, value * 3 / 4, pitch));
            // An octave below a melody of 60 to 71, the added note can never double a pitch of the
            // melody.
            if (random.unit() < 0.3) notes.push_back(note(pos, value, pitch - 12));
            pos += value;
        }
    }
    for (RVNote& one : notes) one.track = track;
    return notes;
}

TEST(Process, LeavesATakeOnTheGridAsItIs) {
    // The take spans beats 4 to 20, so both the signature change at beat 8 and the tempo change at
    // beat 10 fall inside it, and neither may move a note.
    const std::vector<RVTempo> tempi{{.beat = 0, .bpm = 96.5}, {.beat = 10, .bpm = 141}};
    const std::vector<RVTimeSig> signatures{{.beat = 0, .num = 4, .den = 4}, {.beat = 8, .num = 6, .den = 8}};
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        std::vector<RVNote> notes = writtenOnTheGrid(seed, 0);
        const std::vector<RVNote> second = writtenOnTheGrid(seed + 100, 2);
        notes.insert(notes.end(), second.begin(), second.end());
        const std::vector<RVTarget> targets = rvProcess(notes, tempi, signatures, RVMode::starts, {});
        ASSERT_EQ(targets.size(), notes.size());
        for (const RVTarget& target : targets) {
            // Looked up by `index`, so that the comparison does not rest on the order of the
            // targets.
            const RVNote& played = notes[static_cast<std::size_t>(target.index)];
            EXPECT_EQ(target.tpos, played.pos) << "seed " << seed << ", " << played;
            EXPECT_EQ(target.tlen, played.len) << "seed " << seed << ", " << played;
            EXPECT_NE(target.grid, "") << "seed " << seed << ", " << played;
        }
    }
}

TEST(Process, EndsEachNoteAsTheModeSays) {
    // Every note gets the same length before it is performed, so 440 leaves about 40 ticks of gap
    // before the next start and 520 overlaps it by about as much.
    const auto lengths = [](Tick written, RVMode mode, bool legatoKeep, std::uint64_t seed) {
        std::vector<RVNote> notes = melody({480}, 8);
        for (RVNote& one : notes) one.len = written;
        notes = perform(notes, {.spread = 6}, seed);
        return mapped(rvProcess(notes, {}, {}, mode, {legatoKeep}), [](const RVTarget& target) { return target.tlen; });
    };
    const auto all = [](Tick length) { return std::vector<Tick>(8, length); };
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        // Played a little detached: kept in starts mode, joined to the next start in full mode, where the last note
        // rounds to its quarter.
        EXPECT_EQ(lengths(440, RVMode::starts, true, seed), all(440)) << seed;
        EXPECT_EQ(lengths(440, RVMode::full, true, seed), all(480)) << seed;
        // Played overlapping by far more than a slip of the finger: the overlap is kept unless told otherwise.
        std::vector<Tick> kept = all(520);
        // The last note has no next start to overlap, so its 520 rounds to the quarter.
        kept.back() = 480;
        EXPECT_EQ(lengths(520, RVMode::full, true, seed), kept) << seed;
        EXPECT_EQ(lengths(520, RVMode::full, false, seed), all(480)) << seed;
        // In starts mode the legato option has no say: the overlap stays even when it is false.
        EXPECT_EQ(lengths(520, RVMode::starts, false, seed), all(520)) << seed;
    }
}

TEST(Process, NamesTheGridOfEachStart) {
    const auto grids = [](const std::vector<RVNote>& written) {
        return mapped(quantized(perform(written, {.spread = 4}, 1)),
                      [](const RVTarget& target) { return target.grid; });
    };
    // The name tells where a start lies, not how long the note is: the 120-tick note at 240 past
    // the beat is on an eighth, the next one at 360 on a sixteenth.
    EXPECT_THAT(grids(melody({240, 120, 120, 480}, 1)), ElementsAre("1/4", "1/8", "1/16", "1/4"));
    // Every third of these starts is also on a beat, yet it is named after the triplets it belongs
    // to.
    EXPECT_THAT(grids(melody({160}, 12)), Each("1/8T"));
    EXPECT_THAT(grids(melody({320}, 12)), Each("1/4T"));
}

/// Four quarter notes, played nearly in time, and then `figure` around the next bar line.
std::vector<Tick> startsAfterABar(const std::vector<RVNote>& figure) {
    // One bar from 1920 on gives the quantizer a pulse to go by, so the figure belongs around
    // 3840.
    std::vector<RVNote> notes = perform(melody({480}, 4), {.spread = 3}, 2);
    notes.insert(notes.end(), figure.begin(), figure.end());
    const std::vector<Tick> starts = targetStarts(notes);
    // Dropping four targets relies on the quarters being selected, on the figure's track and first
    // in the input.
    return {starts.begin() + 4, starts.end()};
}

TEST(Process, PutsARolledChordOnOneGridPoint) {
    EXPECT_THAT(startsAfterABar({note(3833, 900, 48), note(3868, 870, 55), note(3903, 830, 64), note(3938, 800, 67)}),
                Each(2 * kBar));
}

TEST(Process, MovesAGraceNoteAlongWithItsMainNote) {
    // The main note goes back 11 ticks from 3851, and the grace note goes with it from 3823 to
    // 3812, keeping its lead of 28.
    EXPECT_THAT(startsAfterABar({note(3823, 25, 61), note(3851, 450, 62)}), ElementsAre(3812, 3840));
}

TEST(Process, LeavesATrillAsPlayedBetweenItsQuantizedEnds) {
    std::vector<RVNote> trill;
    // The last stroke starts at 3846 + 11 * 43 = 4319, a tick short of the beat it is expected on.
    for (int index = 0; index <= 11; ++index) trill.push_back(note(3846 + 43 * index, 38, 62 + 2 * (index % 2)));
    trill.back().len = 400;
    std::vector<Tick> expected = startsOf(trill);
    expected.front() = 2 * kBar;
    expected.back() = 2 * kBar + rvPPQ;
    EXPECT_EQ(startsAfterABar(trill), expected);
}

TEST(Process, PutsSloppyFiguresWhereTheirMainNotesWereWritten) {
    constexpr Tick kRoll = 2 * kBar;
    constexpr Tick kMain = kRoll + 2 * rvPPQ;
    constexpr Tick kTrill = 3 * kBar;
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        RVRandom random{seed};
        // Both ends are included, and `highest` must not be below `lowest`.
        const auto between = [&](Tick lowest, Tick highest) {
            return lowest + static_cast<Tick>(random.next() % static_cast<std::uint64_t>(highest - lowest + 1));
        };
        const Tick rollStart = kRoll + between(-10, 10);
        const Tick rollStep = between(20, 40);
        const Tick mainStart = kMain + between(-12, 12);
        const Tick graceLead = between(25, 45);
        const Tick trillEntry = kTrill + between(-8, 8);
        const Tick trillExit = kTrill + rvPPQ + between(-8, 8);

        std::vector<RVNote> notes = perform(melody({480}, 4), {.spread = 5}, seed);
        const std::int64_t rolled[] = {48, 55, 64, 67};
        for (Tick voice = 0; voice < 4; ++voice)
            notes.push_back(note(rollStart + voice * rollStep, 900, rolled[voice]));
        notes.push_back(note(mainStart - graceLead, 25, 71));
        notes.push_back(note(mainStart, 400, 72));
        std::vector<Tick> trill;
        for (Tick stroke = 0; stroke <= 11; ++stroke) {
            // Strokes 0 and 11 get no jitter, so they stay at the drawn entry and exit; those
            // between are spread evenly, give or take 2 ticks.
            trill.push_back(trillEntry + (trillExit - trillEntry) * stroke / 11 +
                            (stroke % 11 == 0 ? 0 : between(-2, 2)));
            notes.push_back(note(trill.back(), stroke == 11 ? 400 : 30, 74 + 2 * (stroke % 2)));
        }

        std::vector<Tick> expected = startsOf(melody({480}, 4));
        expected.insert(expected.end(), {kRoll, kRoll, kRoll, kRoll, kMain - graceLead, kMain});
        // The ends are replaced only now, after the notes were made from the played starts; the
        // inner strokes are expected as played.
        trill.front() = kTrill;
        trill.back() = kTrill + rvPPQ;
        expected.insert(expected.end(), trill.begin(), trill.end());
        EXPECT_EQ(targetStarts(notes), expected) << "seed " << seed;
    }
}

TEST(Process, AnswersForSelectedNotesOnlyAndTrackByTrack) {
    std::vector<RVNote> notes = perform(melody({480}, 6), {}, 3);
    notes[0].track = notes[4].track = 7;
    notes[2].sel = false;
    // Indices refer to the whole input, with the unselected note 2 counted but left out; track 7
    // follows as a group of its own.
    EXPECT_THAT(mapped(quantized(notes), [](const RVTarget& target) { return target.index; }),
                ElementsAre(1, 3, 5, 0, 4));
    for (RVNote& one : notes) one.sel = false;
    EXPECT_TRUE(quantized(notes).empty());
}

TEST(Process, ReadsTheSelectionByTheNotesAroundIt) {
    std::vector<RVNote> notes = melody({160}, 24);
    for (RVNote& one : notes) one.sel = false;
    notes[13].sel = true;
    // Played at 3965, it is 5 ticks from the sixteenth at 3960 and 35 from the triplet at 4000.
    // The unselected triplets on its track still decide for 4000.
    notes[13].pos -= 35;  // nearer to a sixteenth than to its triplet
    EXPECT_THAT(targetStarts(notes), ElementsAre(kBar + 13 * 160));
    // Alone on its track, the note is no longer swayed by the triplets and goes to 3960.
    notes[13].track = 1;
    EXPECT_THAT(targetStarts(notes), ElementsAre(kBar + 13 * 160 - 40));
}

TEST(Process, KeepsANoteDoubledOnAnotherTrackTogether) {
    std::vector<RVNote> notes = melody({160}, 12);
    notes[4].pos -= 35;
    // Copied after the shift, so both notes are early, the copy 2 ticks less so. The standard lets
    // `push_back` take an element of its own vector.
    notes.push_back(notes[4]);
    notes.back().track = 3;
    notes.back().pos += 2;
    notes.back().len = 77;
    const std::vector<RVTarget> targets = rvProcess(notes, {}, {}, RVMode::full, {});
    EXPECT_EQ(targets[4].tpos, targets.back().tpos);
    EXPECT_THAT(targets[4], Field(&RVTarget::tlen, notes[4].len));
    // Even in full mode the odd length of 77 comes back unrounded.
    EXPECT_THAT(targets.back(), Field(&RVTarget::tlen, 77));
}

}  // namespace
}  // namespace rilvo
