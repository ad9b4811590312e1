/*
 * Checks the events that the search works on: which grace notes may take a grid point, what it
 * costs to put two onsets on one point, and which notes may trail behind a broken chord. Each test
 * builds a Take, asks it for the finished context and reads the events there. Expected indices
 * refer to notes as listed, so eventOf translates them first.
 */
#include "engine/quantize/events.hpp"

#include <gmock/gmock.h>

#include "engine/quantize/params.hpp"
#include "tests/engine/quantize/stage_take.hpp"

namespace rilvo::quantize {
namespace {

using test::alternating;
using test::note;
using test::Take;

// Goes by way of the chord: the note's link gives its head, and the head gives the event. Notes
// struck together therefore share an event.
std::size_t eventOf(const Ctx& ctx, std::size_t note) {
    return ctx.chords.ofHead[ctx.onsets.links[note].head];
}

// An even stream is the exception to the name. With a note at 3.89, the gaps before and after the
// grace note are both 0.12 beats, so it may take a grid point although its main note stays. With
// the earlier note at 3.7 the gap is 0.31, and it may not.
TEST(Events, GivesAGraceNoteAGridPointOnlyWhereItsMainNoteMayMove) {
    const RVCoreNote grace = note(4.01, 0.08, 60);
    const struct {
        const char* name;
        std::vector<RVCoreNote> notes;  // the grace note first
        GraceKind kind;
    } cases[] = {
        {"before a note that may move", {grace, note(4.13, 1, 62)}, GraceKind::optional},
        {"before a note that stays", {grace, note(4.13, 1, 62, false)}, GraceKind::unplaced},
        {"in an even stream", {grace, note(4.13, 1, 62, false), note(3.89, 1, 55)}, GraceKind::optional},
        {"after a longer gap", {grace, note(4.13, 1, 62, false), note(3.7, 1, 55)}, GraceKind::unplaced},
    };
    for (const auto& test : cases) {
        const Take take(test.notes);
        const Ctx ctx = take.events();
        EXPECT_EQ(ctx.ev[eventOf(ctx, 0)].gr, test.kind) << test.name;
        // The link to the main note is set even for a grace note that gets no grid point.
        EXPECT_EQ(ctx.ev[eventOf(ctx, 0)].gmain, eventOf(ctx, 1)) << test.name;
    }
}

TEST(Events, NeverGivesTheInnerNotesOfATrillAGridPoint) {
    const Take take(alternating(8, {0.1}));
    const Ctx ctx = take.events();
    EXPECT_THAT(mapped(allIndices(8), [&](std::size_t stroke) { return ctx.ev[eventOf(ctx, stroke)].gr; }),
                testing::ElementsAre(GraceKind::main, GraceKind::unplaced, GraceKind::unplaced, GraceKind::unplaced,
                                     GraceKind::unplaced, GraceKind::unplaced, GraceKind::unplaced, GraceKind::main));
}

// The onsets lie 50 or 60 ms apart, too far to be joined into a chord beforehand. Of two different
// keys, a first note still sounding at the second makes sharing a point cheap, and one that ends
// at 4.06, before 4.11, makes it dear.
TEST(Events, PricesTwoOnsetsOnOneGridPointByHowTheyWerePlayed) {
    const struct {
        const char* name;
        RVCoreNote first;
        RVCoreNote second;
        double cost;
    } cases[] = {
        {"one key twice", note(4.01, 1, 60), note(4.11, 1, 60), kParams.c_merge_same},
        {"a grace note and its main", note(4.01, 0.08, 60), note(4.13, 1, 62), kParams.c_merge_hi},
        {"held into the next", note(4.01, 1, 60), note(4.11, 1, 67), kParams.c_merge_lo},
        {"let go before the next", note(4.01, 0.05, 40), note(4.11, 1, 60), kParams.c_merge_hi},
    };
    for (const auto& test : cases) {
        const Take take({test.first, test.second});
        const Ctx ctx = take.events();
        // mergeCost is asked about events 0 and 1, so both must exist before it is called.
        ASSERT_EQ(ctx.ev.size(), 2U) << test.name;
        EXPECT_EQ(mergeCost(ctx, 0, 1), test.cost) << test.name;
    }
}

TEST(Events, LetsAChordBrokenIntoThreeNotesTrailOnOneGridPoint) {
    const auto trailing = [](const std::vector<std::int64_t>& pitches) {
        // 40 ms apart and as long.
        const Take take(generated(std::ssize(pitches), [&](std::int64_t nth) {
            return note(4.01 + 0.08 * static_cast<double>(nth), 0.08, pitches[static_cast<std::size_t>(nth)]);
        }));
        const Ctx ctx = take.events();
        // One flag per event, so three flags also show that the notes were not joined into one
        // chord.
        return mapped(ctx.ev, [](const Event& event) { return event.nach.has_value(); });
    };
    EXPECT_THAT(trailing({60, 64, 67}), testing::ElementsAre(false, true, true));
    EXPECT_THAT(trailing({67, 64, 60}), testing::ElementsAre(false, true, true));
    EXPECT_THAT(trailing({60, 64}), testing::Each(false)) << "too few notes";
    // The steps are two semitones here, against four and three in the chords above.
    EXPECT_THAT(trailing({60, 62, 64}), testing::Each(false)) << "steps too small";
}

}  // namespace
}  // namespace rilvo::quantize
