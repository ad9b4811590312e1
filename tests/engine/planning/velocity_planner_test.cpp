/*
 * Checks how wanted velocity changes become a limited number of additive steps. Notes that a
 * filter cannot tell apart must share a change, and with the velocity filter switched on, a note
 * may not take a look-alike's velocity before that one has moved on. Changes that cannot be
 * ordered this way are dropped. The last test replays plans for crowded takes and compares the
 * velocities with what applied promises.
 */
#include "engine/planning/velocity_planner.hpp"

#include <cstdlib>
#include <vector>

#include <gmock/gmock.h>

#include "engine/planning/simulation.hpp"
#include "tests/engine/planning/step_text.hpp"
#include "veltrain/rng.hpp"

namespace rilvo {
namespace {

using testing::ElementsAre;
using Notes = std::vector<RVVelPlanNote>;

RVVelPlanNote wanting(std::int64_t delta, std::int64_t vel, Tick pos = 480, Tick len = 100) {
    return {.pos = pos, .len = len, .pitch = 60, .vel = vel, .delta = delta, .selected = true};
}

// Carries a change of 10 that the planner must ignore, because the note is not selected.
RVVelPlanNote unselected(std::int64_t vel, Tick pos, Tick len) {
    return {.pos = pos, .len = len, .pitch = 60, .vel = vel, .delta = 10, .selected = false};
}

TEST(VelocityPlanner, CoarsensChangesUntilTheyFit) {
    const Notes notes{wanting(5, 80, 0), wanting(7, 80, 480), wanting(9, 80, 960)};
    const auto outline = [&](std::int64_t maxSteps) {
        return test::outlineOf(rvPlanVelocities(notes, maxSteps, true).steps);
    };
    EXPECT_THAT(outline(3), ElementsAre("vel add(5) on 0", "vel add(7) on 1", "vel add(9) on 2"));
    // Multiples of 2 give 4, 6 and 8, and multiples of 3 give 3, 6 and 9, which are still three
    // steps. Multiples of 4, cut toward zero, give 4, 4 and 8 and fit into two.
    EXPECT_THAT(outline(2), ElementsAre("vel add(4) on 0 1", "vel add(8) on 2"));
    EXPECT_THAT(rvPlanVelocities(notes, 0, true), testing::FieldsAre(testing::IsEmpty(), ElementsAre(0, 0, 0)));
}

TEST(VelocityPlanner, LookAlikesShareAChangeUnlessTheirVelocitiesMayTellThemApart) {
    // A filter covers the start and the tick before it, and the length give or take one. Starts
    // 480 and 481 with lengths 100 and 102 therefore overlap, while starts two apart or lengths
    // three apart do not. In the chain, the velocity filter separates the 70 from the two at 80,
    // which then share -6, the smaller of their changes. Results stay within 1 to 127, so a 0 is
    // raised to 1 without being asked. In the last case an unselected note at velocity 0 blocks
    // the other note's change, though it is 480 ticks away.
    const struct {
        const char* what;
        Notes notes;
        std::vector<std::int64_t> withoutFilter;
        std::vector<std::int64_t> withFilter;
    } cases[] = {
        {"no notes", {}, {}, {}},
        {"an unselected look-alike", {wanting(10, 80), unselected(70, 481, 102)}, {0, 0}, {10, 0}},
        {"one of equal velocity", {wanting(10, 80), unselected(80, 481, 102)}, {0, 0}, {0, 0}},
        {"starts two apart", {wanting(10, 80), unselected(80, 482, 100)}, {10, 0}, {10, 0}},
        {"lengths three apart", {wanting(10, 80), unselected(80, 480, 103)}, {10, 0}, {10, 0}},
        {"a chain", {wanting(-9, 80, 0), wanting(-3, 70, 2), wanting(-6, 80, 1)}, {-3, -3, -3}, {-6, -3, -6}},
        {"the ends of the range", {wanting(50, 120, 0), wanting(0, 0), wanting(0, 130, 9)}, {7, 1, -3}, {7, 1, -3}},
        {"a note left out of range", {wanting(10, 80), unselected(0, 0, 100)}, {0, 0}, {0, 0}},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(rvPlanVelocities(each.notes, 8, false).applied, each.withoutFilter) << each.what;
        EXPECT_EQ(rvPlanVelocities(each.notes, 8, true).applied, each.withFilter) << each.what;
    }
}

TEST(VelocityPlanner, ANoteWaitsForTheLookAlikeWhoseVelocityItTakes) {
    // If 80 rose to 85 first, the next filter for 85 would catch both notes, so the 85 has to
    // leave before that. Equal changes can run together, because a step changes a note once. The
    // case in two parts needs this split: note 0 waits for note 1, but note 2 waits for note 3, so
    // neither the fives nor the nines can all go first. In the circle 80 wants 87, 87 wants 90 and
    // 90 wants 80; dropping the smallest change, 3, leaves an order that works.
    const struct {
        const char* what;
        Notes notes;
        test::Texts steps;
    } cases[] = {
        {"in a later step", {wanting(5, 80), wanting(10, 85)}, {"vel add(10) on 1", "vel add(5) on 0"}},
        {"in the same step", {wanting(5, 80), wanting(5, 85)}, {"vel add(5) on 0 1"}},
        {"through an equal change",
         {wanting(5, 80), wanting(5, 85), wanting(9, 90)},
         {"vel add(9) on 2", "vel add(5) on 0 1"}},
        {"a whole change before a larger part of one",
         {wanting(5, 80), wanting(9, 85), wanting(5, 80, 0), wanting(5, 80, 9)},
         {"vel add(9) on 1", "vel add(5) on 0 2 3"}},
        {"a change in two parts",
         {wanting(5, 80), wanting(9, 85), wanting(9, 80, 0), wanting(5, 89, 0)},
         {"vel add(5) on 3", "vel add(9) on 1 2", "vel add(5) on 0"}},
        {"a swap loses its softer note", {wanting(-10, 90), wanting(10, 80)}, {"vel add(-10) on 0"}},
        {"a circle loses its smallest change",
         {wanting(7, 80), wanting(3, 87), wanting(-10, 90)},
         {"vel add(7) on 0", "vel add(-10) on 2"}},
        {"and a smaller one that waits for it",
         {wanting(2, 78), wanting(10, 80), wanting(-10, 90)},
         {"vel add(-10) on 2"}},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(test::outlineOf(rvPlanVelocities(each.notes, 8, true).steps), each.steps) << each.what;
    }
}

TEST(VelocityPlanner, WritesEachTermOnceInPlayingOrder) {
    const Notes notes{wanting(5, 80, 960), wanting(5, 70), wanting(5, 60), wanting(5, 70)};
    // Notes 1 and 3 are alike and yield one term. Terms run by start and then by velocity, so 60
    // comes before 70.
    EXPECT_THAT(rvPlanVelocities(notes, 1, true).steps.at(0).terms,
                ElementsAre(RVTerm{479, 480, 60, 99, 101, 60}, RVTerm{479, 480, 60, 99, 101, 70},
                            RVTerm{959, 960, 60, 99, 101, 80}));
    // Without the velocity filter, the three notes at 480 collapse into a single term.
    EXPECT_THAT(rvPlanVelocities(notes, 1, false).steps.at(0).terms,
                ElementsAre(RVTerm{479, 480, 60, 99, 101}, RVTerm{959, 960, 60, 99, 101}));
}

// One pitch, 40 notes within 30 ticks and velocities a few units apart, so changes often land on
// the velocity of a look-alike.
Notes crowdedTake(veltrain::VRng& rng) {
    Notes notes(40);
    for (RVVelPlanNote& note : notes) {
        note.pos = rng.below(30);
        note.len = rng.between(100, 104);
        note.pitch = 60;
        note.vel = rng.between(60, 68);
        note.delta = rng.between(-6, 6);
        note.selected = rng.chance(0.9);
    }
    return notes;
}

TEST(VelocityPlanner, AReplayChangesEveryNoteOfACrowdedTakeByWhatThePlanSays) {
    auto rng = veltrain::VRng::fromSeed(3);
    for (std::int64_t round = 0; round < 200; ++round) {
        const Notes notes = crowdedTake(rng);
        const std::int64_t maxSteps = 4 + round % 16;
        const RVVelPlan plan = rvPlanVelocities(notes, maxSteps, true);
        // An empty plan would agree with its own zeros and prove nothing, so at least one step is
        // required.
        ASSERT_THAT(std::ssize(plan.steps), testing::AllOf(testing::Gt(0), testing::Le(maxSteps))) << round;

        const std::vector<RVSimNote> played = mapped(notes, [&](const RVVelPlanNote& note) {
            // Starts stray by up to half a tick and lengths fall just short, so both may land in
            // the tick before, which the filters must allow for.
            return RVSimNote{note.pos + rng.range(-0.5, 0.5), note.len - 0.25, note.pitch, note.vel};
        });
        const std::vector<RVSimNote> replayed = rvSimulateFull(played, plan.steps);
        for (std::size_t index = 0; index < notes.size(); ++index) {
            const std::int64_t wanted = notes[index].selected ? notes[index].delta : 0;
            const std::int64_t applied = plan.applied[index];
            ASSERT_EQ(replayed[index].vel, notes[index].vel + applied) << round << " " << index;
            // The applied change must lie between 0 and the wanted one. For an unselected note the
            // wanted change is 0, so this holds only when nothing is applied.
            ASSERT_EQ(std::abs(wanted - applied), std::abs(wanted) - std::abs(applied));
        }
    }
}

}  // namespace
}  // namespace rilvo
