/*
 * Checks how struck notes are gathered: findRolls picks out quick one-way spreads, and findChords
 * joins notes into onsets. Take turns a list of notes into the input for both, and the results are
 * compared as lists of note indices. Times are in beats, and 0.06 beats are 30 ms here. The last
 * test runs the whole chord stage, where grace notes and chords affect each other.
 */
#include "engine/quantize/chords.hpp"

#include <gmock/gmock.h>

#include "engine/quantize/rolls.hpp"
#include "tests/engine/quantize/stage_take.hpp"

namespace rilvo::quantize {
namespace {

using test::listsOf;
using test::note;
using test::Take;
using testing::ElementsAre;

// A roll needs at least three notes that keep one direction, with no note of the same spacing
// leading into it. The last two rows differ by 0.005 beats: 4.125 is a thirty-second past the
// beat, so that note counts as placed already and breaks the roll, while 4.12 does not.
TEST(Rolls, ReadsAQuickSpreadHeldTogetherAsOneRoll) {
    const struct {
        const char* name;
        std::vector<RVCoreNote> notes;
        std::vector<Indices> rolls;
    } cases[] = {
        {"rising, 30 ms apart", {note(4.01, 1, 60), note(4.07, 1, 64), note(4.13, 1, 67)}, {{0, 1, 2}}},
        {"one piece of an arpeggio", {note(3.95, 1, 72), note(4.01, 1, 60), note(4.07, 1, 64), note(4.13, 1, 67)}, {}},
        {"turning back", {note(4.01, 1, 60), note(4.07, 1, 67), note(4.13, 1, 64)}, {}},
        {"of two notes", {note(4.01, 1, 60), note(4.07, 1, 64)}, {}},
        {"over a note that may move",
         {note(4.01, 1, 60), note(4.12, 1, 64), note(4.17, 1, 67), note(4.23, 1, 72)},
         {{0, 1, 2, 3}}},
        {"over a note on the grid", {note(4.01, 1, 60), note(4.125, 1, 64), note(4.17, 1, 67), note(4.23, 1, 72)}, {}},
    };
    for (const auto& test : cases) {
        const Take take(test.notes);
        EXPECT_EQ(listsOf(findRolls(take.onsets(), allIndices(test.notes.size()))), test.rolls) << test.name;
    }
}

/// `count` keys from `lowest` up, struck at `start` and held for a beat.
std::vector<RVCoreNote> pile(double start, std::int64_t lowest, std::int64_t count) {
    return generated(count, [&](std::int64_t key) { return note(start, 1, lowest + key); });
}

// The second list goes behind the first, so with two piles of twenty its notes get the indices 20
// to 39, as `twentyMore` expects.
std::vector<RVCoreNote> joined(std::vector<RVCoreNote> first, const std::vector<RVCoreNote>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Width alone does not decide. Two held notes 30 ms apart are one chord, but 40 ms apart they are
// two. At 30 ms the first note's length counts as well: let go at 4.11, shortly after the second
// starts at 4.07, it stands alone, yet a blip that ends at 4.04 joins. A key can sound only once
// in a chord, so a single shared key, 59, keeps two piles of twenty apart.
TEST(Chords, StrikesNotesThatSoundTogetherAsOneOnset) {
    const Indices forty = allIndices(40);
    const Indices twenty = allIndices(20);
    const Indices twentyMore = mapped(twenty, [](std::size_t index) { return index + 20; });
    const struct {
        const char* name;
        std::vector<RVCoreNote> notes;
        std::vector<Indices> chords;
    } cases[] = {
        {"loose", {note(4.01, 1, 60), note(4.03, 1, 67), note(4.06, 1, 64)}, {{0, 1, 2}}},
        {"one key twice", {note(4.01, 0.5, 60), note(4.04, 0.5, 60)}, {{0}, {1}}},
        {"spread wide, held", {note(4.01, 1, 60), note(4.07, 1, 67)}, {{0, 1}}},
        {"spread wide, let go", {note(4.01, 0.1, 60), note(4.07, 1, 67)}, {{0}, {1}}},
        {"spread wide after a blip", {note(4.01, 0.03, 60), note(4.07, 1, 67)}, {{0, 1}}},
        {"too wide", {note(4.01, 1, 60), note(4.09, 1, 67)}, {{0}, {1}}},
        {"a pile of forty keys", pile(4.01, 40, 40), {forty}},
        {"two piles, loose", joined(pile(4.01, 40, 20), pile(4.04, 60, 20)), {forty}},
        {"two piles sharing a key", joined(pile(4.01, 40, 20), pile(4.04, 59, 20)), {twenty, twentyMore}},
    };
    for (const auto& test : cases) {
        const Take take(test.notes);
        // Every head a main note, so that only the chords are found here.
        EXPECT_EQ(listsOf(findChords(take.onsets(), std::vector<Figure>(test.notes.size())).heads), test.chords)
            << test.name;
    }
}

TEST(Chords, FoldsAGraceNoteIntoTheChordThatItWasStruckWith) {
    const auto chordsWith = [](bool chordSelected) {
        // A grace note of the 62, struck 5 ms before a low note.
        return Take({note(4.01, 0.08, 60), note(4.02, 1, 40, chordSelected), note(4.13, 1, 62)}).chords();
    };
    // Joining the low note costs the 60 its role as a grace note: it becomes a main note and is
    // placed with the chord.
    const Chords struckTogether = chordsWith(true);
    EXPECT_THAT(listsOf(struckTogether.heads), ElementsAre(ElementsAre(0, 1), ElementsAre(2)));
    EXPECT_TRUE(struckTogether.figures.front().isMain());
    // The low note stays, so the grace note cannot go with it.
    const Chords ahead = chordsWith(false);
    EXPECT_THAT(listsOf(ahead.heads), ElementsAre(ElementsAre(0), ElementsAre(1), ElementsAre(2)));
    EXPECT_TRUE(ahead.figures.front().isGrace());
}

}  // namespace
}  // namespace rilvo::quantize
