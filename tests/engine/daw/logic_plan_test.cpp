/*
 * Checks how a plan is built from event-list notes, when building fails, and how the engine's
 * correction comes back as exact ticks. A time map turns the notes into ticks of 960 per quarter
 * note, which are halved for the engine. Selected notes stand before context notes both in the
 * plan and in the expected ticks, so an index from the changed list points at the same note in
 * both. One test runs the whole path, from copied text through calibration to the final keys.
 */
#include "engine/daw/logic_plan.hpp"

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include <gmock/gmock.h>

#include "engine/daw/logic_text.hpp"
#include "engine/model/grouping.hpp"
#include "engine/model/smf_reader.hpp"

namespace rilvo {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Notes = std::vector<LogicTextNote>;

const LogicTimeMap kMap = LogicTimeMap::simple({.originBar = 1, .num = 4, .den = 4, .division = 240, .bpm = 120.0});

/// A note of the event list at a tick of bar 1 onward, with sixteenth divisions.
LogicTextNote listed(Tick pos, Tick len, std::int64_t pitch, std::int64_t vel = 80) {
    // The tick is split by bar (3840), beat (960) and sixteenth (240), and each field counts from
    // 1, hence the added ones. Tick 470 becomes 1 1 2 231, which reads back as 240 + 230. The
    // length stays whole in its last field, where counting starts at 0.
    return {.pos = {pos / 3840 + 1, pos % 3840 / 960 + 1, pos % 960 / 240 + 1, pos % 240 + 1},
            .len = {0, 0, 0, len},
            .channel = 2,
            .pitch = pitch,
            .vel = vel,
            .relVel = 30};
}

/// Eighth notes, each a little early or late; the last one is odd in length.
std::vector<LogicTextNote> sloppyEighths() {
    return {listed(14, 400, 60), listed(470, 400, 62), listed(990, 400, 64), listed(1426, 401, 65)};
}

TEST(LogicPlan, ConvertsTheSelectedNotesFollowedByTheContext) {
    // The context notes are given at ticks 960 and then 1, so the checks below also show that the
    // plan keeps the given order and does not sort.
    const auto plan = LogicPlan::make(Notes{listed(0, 480, 60)}, Notes{listed(960, 3, 48), listed(1, 0, 36)}, kMap);
    ASSERT_TRUE(plan);
    EXPECT_THAT(mapped(plan->notes(), [](const LogicPlan::Note& note) { return note.selected; }),
                ElementsAre(true, false, false));
    EXPECT_EQ(plan->notes()[1].text, listed(960, 3, 48));
    // These are the full ticks. On the engine's side, length 3 becomes 1.5 and then 2, position 1
    // becomes 0.5 and then 1, and length 0 is raised to 1.
    EXPECT_THAT(plan->ticks(), ElementsAre(LogicNoteTicks{0, 480, 2, 60, 80, 30}, LogicNoteTicks{960, 3, 2, 48, 80, 30},
                                           LogicNoteTicks{1, 0, 2, 36, 80, 30}));
    // Halved to the engine's ticks, halves away from zero; no note shorter than a tick.
    EXPECT_THAT(plan->coreNotes(), ElementsAre(RVNote{0, 240, 60, 80, true, 0}, RVNote{480, 2, 48, 80, false, 0},
                                               RVNote{1, 1, 36, 80, false, 0}));
    EXPECT_EQ(plan->ticks()[0].key(), "0|480|2|60|80");
    EXPECT_EQ((LogicNoteTicks{-5, 7, -1, 0, 127, 9}).key(), "-5|7|-1|0|127");
    // The key leaves the release velocity out; equality and hashing do not.
    const std::unordered_set<LogicNoteTicks> distinct{
        {0, 480, 2, 60, 80, 30}, {0, 480, 2, 60, 80, 31}, {0, 480, 2, 60, 80, 30}};
    EXPECT_EQ(distinct.size(), 2);
}

// Each note fails in a different field: a bar before the origin bar, a beat too large for ticks, a
// length too large for ticks. One such note fails the whole plan, even as context beside four good
// selected notes.
TEST(LogicPlan, RefusesNotesThatTheMapCannotPlace) {
    LogicTextNote beforeOrigin = listed(0, 480, 60);
    beforeOrigin.pos[0] = 0;
    LogicTextNote farBeat = listed(0, 480, 60);
    farBeat.pos[1] = INT64_MAX;
    LogicTextNote hugeLength = listed(0, 480, 60);
    hugeLength.len = {INT64_MAX, 0, 0, 0};
    for (const LogicTextNote& note : {beforeOrigin, farBeat, hugeLength}) {
        EXPECT_EQ(LogicPlan::toTicks(note, kMap), std::nullopt);
        const auto asSelected = LogicPlan::make(Notes{note}, {}, kMap);
        const auto asContext = LogicPlan::make(sloppyEighths(), Notes{note}, kMap);
        ASSERT_FALSE(asSelected);
        ASSERT_FALSE(asContext);
        EXPECT_EQ(asSelected.error(), LogicPlan::Problem::position);
        EXPECT_EQ(asContext.error(), LogicPlan::Problem::position);
    }
    // No note is passed, so the refusal comes from the map alone: with an origin bar this large,
    // the start of the region has no usable tick.
    const LogicTimeMap farRegion(
        {.division = 240, .originBar = INT64_MAX - 5, .regionStart = 0, .sigs = {{0, 4, 4}}, .tempo = {{0, 120.0}}});
    EXPECT_FALSE(LogicPlan::make(Notes{}, {}, farRegion));
    EXPECT_EQ(logicProblemText(LogicPlan::Problem::position), "A note position could not be read.");
}

// The default settings move 14, 470, 990 and 1426 to 0, 480, 960 and 1440. The last length must
// stay 401: the engine sees 201, and doubling that would give 402, so an unaltered length has to
// come from the original ticks.
TEST(LogicPlan, ReplacesTheSelectedNotesThatTheCorrectionChanges) {
    const std::vector<LogicTextNote> selected = sloppyEighths();
    const auto plan = LogicPlan::make(selected, Notes{listed(0, 1920, 48), listed(1930, 1900, 43)}, kMap);
    ASSERT_TRUE(plan);
    const LogicPlan::Outcome outcome = plan->compute({});
    const std::vector<RVNote>& final = outcome.result.final;
    ASSERT_EQ(final.size(), 6);
    EXPECT_THAT(outcome.changed, ElementsAre(0, 1, 2, 3));
    EXPECT_THAT(outcome.replacements,
                ElementsAre(LogicNoteTicks{0, 400, 2, 60, 80, 30}, LogicNoteTicks{480, 400, 2, 62, 80, 30},
                            LogicNoteTicks{960, 400, 2, 64, 80, 30}, LogicNoteTicks{1440, 401, 2, 65, 80, 30}));
    // Context notes keep their ticks, whatever the engine does with them.
    EXPECT_EQ(outcome.expected[4], plan->ticks()[4]);
    EXPECT_EQ(outcome.expected[5], plan->ticks()[5]);
    // This holds because all four selected notes changed; expected also lists unchanged notes,
    // while replacements does not.
    EXPECT_EQ(std::vector(outcome.expected.begin(), outcome.expected.begin() + 4), outcome.replacements);
}

TEST(LogicPlan, KeepsTheExactTicksOfWhatTheEngineLeavesAlone) {
    // On the grid already: only velocities can change.
    const auto plan =
        LogicPlan::make(Notes{listed(0, 401, 60, 40), listed(480, 403, 62, 120), listed(960, 401, 64, 40)}, {}, kMap);
    ASSERT_TRUE(plan);
    EXPECT_THAT(plan->compute({}).changed, IsEmpty());
    const LogicPlan::Outcome shaped = plan->compute({.velocity = 100});
    ASSERT_THAT(shaped.changed, testing::Not(IsEmpty()));
    // The replacements run parallel to the changed list: entry nth belongs to the plan note with
    // index changed[nth]. The two kinds of index must not be mixed.
    for (std::size_t nth = 0; nth < shaped.changed.size(); ++nth) {
        const LogicNoteTicks& before = plan->notes()[shaped.changed[nth]].ticks;
        const LogicNoteTicks& after = shaped.replacements[nth];
        EXPECT_EQ(after.pos, before.pos);
        EXPECT_EQ(after.len, before.len);
        EXPECT_NE(after.vel, before.vel);
        EXPECT_EQ(after.vel, shaped.result.final[shaped.changed[nth]].vel);
    }
}

TEST(LogicPlan, LeavesEverythingWithoutSelectedNotes) {
    // Off-grid notes such as the one at tick 14 are passed as context here, so even the strong
    // settings below must leave them where they are.
    const auto plan = LogicPlan::make(Notes{}, sloppyEighths(), kMap);
    ASSERT_TRUE(plan);
    const LogicPlan::Outcome outcome = plan->compute({.mode = RVMode::full, .humanize = 50, .velocity = 100});
    EXPECT_THAT(outcome.changed, IsEmpty());
    EXPECT_THAT(outcome.replacements, IsEmpty());
    EXPECT_EQ(outcome.expected, plan->ticks());
}

TEST(LogicPlan, PlansFromEventListTextAndAMatchingExport) {
    // Positions lie in bar 2, where the region starts: 2 1 2 231 is tick 470 from there, and
    // length 0 0 1 160 is 240 + 160 = 400. The Rel Vel line belongs to the note above it and adds
    // no fourth note.
    const std::string selection =
        " \t  \t 2 1 1 15 \t Note\t 1\t C3\t 90\t 0 0 1 160\t\r\n"
        " \t  \t 2 1 2 231 \t Note\t 1\t D3\t 70\t 0 0 1 160\t\r\n"
        " \t  \t  \t Rel Vel\t \t \t 20\t\r\n"
        " \t  \t 2 2 1 21 \t Note\t 1\t E3\t 80\t 0 0 1 160\t\r\n";
    const std::vector<LogicTextNote> notes = LogicText::notes(selection);
    const std::vector<LogicRegionLine> regions = LogicText::regions(" \t  \t 2 1 1 1 \t Take\t 1\t 1 0 0 0\t");
    ASSERT_EQ(notes.size(), 3);
    ASSERT_EQ(regions.size(), 1);
    // The export counts from the region start, at 480 ticks per quarter note.
    RVSMF exported{.tempo = {{0.0, 100.0}}};
    // These are half of the text's ticks 14, 470 and 980. The velocity of 64 matches none of the
    // text's, so calibration here does not depend on it, and the keys below carry 90, 70 and 80
    // from the text.
    for (const Tick start : {7, 235, 490}) {
        exported.notes.push_back({.pos = start, .len = 200, .pitch = 60, .vel = 64, .sel = false, .track = 0});
    }
    exported.notes[1].pitch = 62;
    exported.notes[2].pitch = 64;
    const std::optional<LogicTimeMap> map = LogicTimeMap::calibrate(regions[0], notes, exported);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->originBar(), 2);
    const auto plan = LogicPlan::make(notes, {}, *map);
    ASSERT_TRUE(plan);
    const LogicPlan::Outcome outcome = plan->compute({});
    std::vector<std::string> keys;
    for (const LogicNoteTicks& note : outcome.expected) keys.push_back(note.key());
    EXPECT_THAT(keys, ElementsAre("0|400|1|60|90", "480|400|1|62|70", "960|400|1|64|80"));
    EXPECT_EQ(outcome.expected[1].relVel, 20);
}

TEST(LogicPlan, ComparesKeysInAnyOrder) {
    const std::vector<std::string> xyy{"x", "y", "y"};
    EXPECT_TRUE(rvSameNotes(xyy, std::vector<std::string>{"y", "x", "y"}));
    EXPECT_FALSE(rvSameNotes(std::vector<std::string>{"x", "y"}, xyy));
    // Same length and same distinct keys as the other list, but x is doubled instead of y: repeats
    // count, order does not.
    EXPECT_FALSE(rvSameNotes(std::vector<std::string>{"x", "x", "y"}, xyy));
    EXPECT_TRUE(rvSameNotes({}, {}));
}

}  // namespace
}  // namespace rilvo
