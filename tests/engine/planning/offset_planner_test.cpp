/*
 * Checks how wanted offsets become a limited number of additive steps, and what is given up when
 * the limit or neighbouring notes stand in the way. A step finds its notes by where earlier steps
 * have left them, so its filters depend on the order of the steps. The last test replays plans
 * through rvSimulate and compares the outcome with the plan's own account in applied.
 */
#include "engine/planning/offset_planner.hpp"

#include <cstdlib>
#include <vector>

#include <gmock/gmock.h>

#include "engine/planning/simulation.hpp"
#include "tests/engine/planning/step_text.hpp"
#include "veltrain/rng.hpp"

namespace rilvo {
namespace {

using testing::ElementsAre;
using Notes = std::vector<RVOffsetNote>;

RVOffsetNote wanting(Tick off, Tick pos, std::int64_t pitch = 60, Tick len = 100, std::int64_t track = 0) {
    return {.pos = pos, .len = len, .pitch = pitch, .off = off, .track = track};
}

// The starts are 1000 ticks apart, so these notes do not restrict one another and the step limit
// alone shapes the plan.
Notes unrelated() {
    return {wanting(7, 1000), wanting(-5, 2000), wanting(12, 3000)};
}

TEST(OffsetPlanner, SplitsOffsetsIntoCoarseAndFineStepsThatFollowTheNotes) {
    const RVOffsetPlan plan = rvPlanOffsets(unrelated(), 3);
    EXPECT_THAT(test::outlineOf(plan.steps), ElementsAre("pos add(-12) on 1", "pos add(12) on 2", "pos add(7) on 0 1"));
    // -5 is made of -12 and 7. By the last step note 1 has moved from 2000 to 1988, so its filter
    // is 1987 to 1988, no longer 1999 to 2000.
    EXPECT_THAT(plan.steps.back().terms, ElementsAre(RVTerm{999, 1000, 60, 99, 101}, RVTerm{1987, 1988, 60, 99, 101}));
}

TEST(OffsetPlanner, GivesUpWhatItMust) {
    // Starts at most one tick apart on one pitch form a unison and share one offset: the smallest
    // of those wanted, or 0 if they pull in opposite directions. keptOnGrid is more than a count
    // of zeros, for the unison pulled both ways adds nothing to it, while both notes of the legato
    // line count. In the clash, moving 480 by 2 first would put it on 482, where a later filter
    // could not tell the two notes apart; a length of 103 can.
    const struct {
        const char* what;
        Notes notes;
        std::int64_t maxSteps;
        std::vector<Tick> applied;
        std::int64_t keptOnGrid;
    } cases[] = {
        {"no notes", {}, -1, {}, 0},
        {"two steps coarsen", unrelated(), 2, {6, 0, 12}, 1},
        {"one step coarsens more", unrelated(), 1, {7, 0, 7}, 1},
        {"a unison across tracks", {wanting(6, 480), wanting(10, 481, 60, 300, 1)}, 1, {6, 6}, 0},
        {"a unison pulled both ways", {wanting(-6, 480), wanting(10, 481)}, 1, {0, 0}, 0},
        {"a chain of unisons", {wanting(-9, 482), wanting(-4, 480), wanting(-6, 481)}, 8, {-4, -4, -4}, 0},
        {"two ticks apart", {wanting(-4, 480), wanting(9, 482, 60, 300)}, 8, {-4, 9}, 0},
        {"the start of the take", {wanting(-4, 3), wanting(-3, 3, 61)}, 8, {0, -3}, 1},
        {"a legato line", {wanting(-5, 380), wanting(5, 480, 62)}, 8, {0, 0}, 2},
        {"legato on other tracks", {wanting(-5, 380), wanting(5, 480, 62, 100, 1)}, 8, {-5, 5}, 0},
        {"a repeated note", {wanting(6, 370), wanting(-5, 480)}, 8, {0, 0}, 2},
        {"a clash after the coarse step", {wanting(3, 480), wanting(0, 482), wanting(2, 1000, 70)}, 2, {0, 0, 2}, 1},
        {"lengths avert it", {wanting(3, 480), wanting(0, 482, 60, 103), wanting(2, 1000, 70)}, 2, {3, 0, 2}, 0},
    };
    for (const auto& each : cases) {
        const RVOffsetPlan plan = rvPlanOffsets(each.notes, each.maxSteps);
        EXPECT_TRUE(plan.fits) << each.what;
        EXPECT_EQ(plan.applied, each.applied) << each.what;
        EXPECT_EQ(plan.keptOnGrid, each.keptOnGrid) << each.what;
    }
}

TEST(OffsetPlanner, MovesNothingWhenNoLevelFits) {
    using testing::FieldsAre;
    using testing::IsEmpty;
    // The fields are steps, applied, keptOnGrid and fits. With no step allowed, losing an offset
    // of 23 still counts as fitting and losing 24 does not. A negative limit does not fit even
    // when the note wants no move.
    EXPECT_THAT(rvPlanOffsets(Notes{wanting(23, 480)}, 0), FieldsAre(IsEmpty(), ElementsAre(0), 1, true));
    EXPECT_THAT(rvPlanOffsets(Notes{wanting(24, 480)}, 0), FieldsAre(IsEmpty(), ElementsAre(0), 1, false));
    EXPECT_THAT(rvPlanOffsets(Notes{wanting(0, 480)}, -1), FieldsAre(IsEmpty(), ElementsAre(0), 0, false));
}

// 40 notes on a few pitches within 600 ticks, with nearly equal lengths, so unisons, overlaps and
// look-alikes are frequent.
Notes crowdedTake(veltrain::VRng& rng) {
    Notes notes(40);
    for (RVOffsetNote& note : notes) {
        note.pos = rng.below(600);
        note.len = rng.between(100, 106);
        note.pitch = rng.between(60, 62);
        note.off = rng.between(-40, 40);
        note.track = rng.below(8);
    }
    return notes;
}

TEST(OffsetPlanner, AReplayMovesEveryNoteOfACrowdedTakeByWhatThePlanSays) {
    auto rng = veltrain::VRng::fromSeed(2);
    std::int64_t movedCount = 0;
    for (std::int64_t round = 0; round < 200; ++round) {
        const Notes notes = crowdedTake(rng);
        const std::int64_t maxSteps = 4 + round % 16;
        const RVOffsetPlan plan = rvPlanOffsets(notes, maxSteps);
        ASSERT_LE(std::ssize(plan.steps), maxSteps);

        // Notes are played slightly off their whole ticks, so a start can fall in the tick before
        // the planned one. Quarters are exact in binary, which lets the positions below be
        // compared with ==.
        const std::vector<RVSimNote> played = mapped(notes, [&](const RVOffsetNote& note) {
            return RVSimNote{.pos = note.pos + 0.25 * rng.between(-2, 1), .len = note.len - 0.25, .pitch = note.pitch};
        });
        const std::vector<RVSimTiming> replayed = rvSimulate(played, plan.steps);
        for (std::size_t index = 0; index < notes.size(); ++index) {
            const Tick applied = plan.applied[index];
            ASSERT_EQ(replayed[index].pos, played[index].pos + applied) << round << " " << index;
            // Holds only if applied lies between 0 and the wanted offset. For 7, an applied 6
            // gives 1 = 7 - 6, but 8 gives 1 against -1.
            ASSERT_EQ(std::abs(notes[index].off - applied), std::abs(notes[index].off) - std::abs(applied));
            if (applied != 0) ++movedCount;
        }
    }
    // At least half of the 8000 notes must move, or a planner that gave everything up would pass.
    EXPECT_GT(movedCount, 200 * 20);
}

}  // namespace
}  // namespace rilvo
