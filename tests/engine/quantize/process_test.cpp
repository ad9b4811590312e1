#include "engine/quantize/process.hpp"

#include <gmock/gmock.h>

#include "engine/model/grouping.hpp"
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

std::vector<Tick> targetStarts(const std::vector<RVNote>& notes, const std::vector<RVTimeSig>& timesig = {}) {
    return mapped(quantized(notes, timesig), [](const RVTarget& target) { return target.tpos; });
}

std::vector<RVNote> overChords(std::vector<RVNote> notes) {
    const Tick end = notes.back().pos;
    for (Tick pos = kBar; pos < end; pos += kBar / 2) {
        for (const std::int64_t pitch : {48, 55, 52}) notes.push_back(note(pos, 900, pitch));
    }
    return notes;
}

TEST(Process, BringsSloppyPlayingBackToWhatWasWritten) {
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
            EXPECT_EQ(targetStarts(perform(test.written, test.player, seed), test.timesig), startsOf(test.written))
                << test.name << ", seed " << seed;
        }
    }
}

TEST(Process, NamesTheGridOfEachStart) {
    const auto grids = [](const std::vector<RVNote>& written) {
        return mapped(quantized(perform(written, {.spread = 4}, 1)),
                      [](const RVTarget& target) { return target.grid; });
    };
    EXPECT_THAT(grids(melody({240, 120, 120, 480}, 1)), ElementsAre("1/4", "1/8", "1/16", "1/4"));
    EXPECT_THAT(grids(melody({160}, 12)), Each("1/8T"));
    EXPECT_THAT(grids(melody({320}, 12)), Each("1/4T"));
}

/// Four quarter notes, played nearly in time, and then `figure` around the next bar line.
std::vector<Tick> startsAfterABar(const std::vector<RVNote>& figure) {
    std::vector<RVNote> notes = perform(melody({480}, 4), {.spread = 3}, 2);
    notes.insert(notes.end(), figure.begin(), figure.end());
    const std::vector<Tick> starts = targetStarts(notes);
    return {starts.begin() + 4, starts.end()};
}

TEST(Process, PutsARolledChordOnOneGridPoint) {
    EXPECT_THAT(startsAfterABar({note(3833, 900, 48), note(3868, 870, 55), note(3903, 830, 64), note(3938, 800, 67)}),
                Each(2 * kBar));
}

TEST(Process, MovesAGraceNoteAlongWithItsMainNote) {
    EXPECT_THAT(startsAfterABar({note(3823, 25, 61), note(3851, 450, 62)}), ElementsAre(3812, 3840));
}

TEST(Process, LeavesATrillAsPlayedBetweenItsQuantizedEnds) {
    std::vector<RVNote> trill;
    for (int index = 0; index <= 11; ++index) trill.push_back(note(3846 + 43 * index, 38, 62 + 2 * (index % 2)));
    trill.back().len = 400;
    std::vector<Tick> expected = startsOf(trill);
    expected.front() = 2 * kBar;
    expected.back() = 2 * kBar + rvPPQ;
    EXPECT_EQ(startsAfterABar(trill), expected);
}

TEST(Process, AnswersForSelectedNotesOnlyAndTrackByTrack) {
    std::vector<RVNote> notes = perform(melody({480}, 6), {}, 3);
    notes[0].track = notes[4].track = 7;
    notes[2].sel = false;
    EXPECT_THAT(mapped(quantized(notes), [](const RVTarget& target) { return target.index; }),
                ElementsAre(1, 3, 5, 0, 4));
    for (RVNote& one : notes) one.sel = false;
    EXPECT_TRUE(quantized(notes).empty());
}

TEST(Process, ReadsTheSelectionByTheNotesAroundIt) {
    std::vector<RVNote> notes = melody({160}, 24);
    for (RVNote& one : notes) one.sel = false;
    notes[13].sel = true;
    notes[13].pos -= 35;  // nearer to a sixteenth than to its triplet
    EXPECT_THAT(targetStarts(notes), ElementsAre(kBar + 13 * 160));
    notes[13].track = 1;
    EXPECT_THAT(targetStarts(notes), ElementsAre(kBar + 13 * 160 - 40));
}

TEST(Process, KeepsANoteDoubledOnAnotherTrackTogether) {
    std::vector<RVNote> notes = melody({160}, 12);
    notes[4].pos -= 35;
    notes.push_back(notes[4]);
    notes.back().track = 3;
    notes.back().pos += 2;
    notes.back().len = 77;
    const std::vector<RVTarget> targets = rvProcess(notes, {}, {}, RVMode::full, {});
    EXPECT_EQ(targets[4].tpos, targets.back().tpos);
    EXPECT_THAT(targets[4], Field(&RVTarget::tlen, notes[4].len));
    EXPECT_THAT(targets.back(), Field(&RVTarget::tlen, 77));
}

}  // namespace
}  // namespace rilvo
