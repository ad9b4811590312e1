/*
 * Checks the checkers of velocity plans: `checkLookAlikePlan`, which lists failures and returns
 * whether a note is harmed, and `checkPhrasePlan`, which only lists them. A plan pairs steps with
 * the change it claims for each note in `applied`, and the rows make the two disagree or break a
 * limit. Failures gather in a `FailureList` and counts in a tally, both of which outlive a single
 * call.
 */
#include "suites/selftests/velocity_plan_check.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include <gmock/gmock.h>

namespace rilvo::suites {
namespace {

using testing::ElementsAre;

/// A lone note that wants 5 more, and two look-alikes that want nothing, one of them unselected.
LookAlikeCase threeNotes(bool velocityFilter = true) {
    // Notes 1 and 2 share a pitch and lie within a tick and two ticks of length of each other, but
    // differ in velocity, 70 against 80. Note 2 has a delta of 9 and still counts as wanting 0,
    // because it is unselected.
    return {.notes = {{.note = {.pos = 0, .len = 100, .pitch = 60, .vel = 64, .delta = 5, .selected = true},
                       .truth = {0.0, 100.0, 60, 64}},
                      {.note = {.pos = 480, .len = 100, .pitch = 62, .vel = 70, .delta = 0, .selected = true},
                       .truth = {480.0, 100.0, 62, 70}},
                      {.note = {.pos = 481, .len = 102, .pitch = 62, .vel = 80, .delta = 9, .selected = false},
                       .truth = {481.0, 102.0, 62, 80}}},
            .velocityFilter = velocityFilter};
}

RVStep adding(std::size_t note, std::int64_t change) {
    // The range is the note's own start and nothing else, so even the look-alikes at 480 and 481
    // are reached by separate steps.
    const Tick pos = threeNotes().notes[note].note.pos;
    return {.terms = {{.lo = pos, .hi = pos}}, .vel = RVOp::add(change), .idx = {note}};
}

RVVelPlan paddedTo(std::size_t steps) {
    // The padding adds 0 to note 0, so `applied` stays true at any length and the step count is
    // the one thing that varies. `steps` must be at least 1, or the real step is cut off too.
    RVVelPlan plan{.steps = {adding(0, 5)}, .applied = {5, 0, 0}};
    plan.steps.resize(steps, adding(0, 0));
    return plan;
}

TEST(VelocityPlanCheck, NamesEveryFaultAndTellsWhichOnesHarmANote) {
    const RVStep right = adding(0, 5);
    RVStep stretching = right;
    stretching.len = RVOp::add(1);
    // A plan that falls short is a failure without harm: 4 instead of 5. Harm is a change the note
    // did not ask for, such as -2 where 5 was wanted, or a result that differs from the promise,
    // such as 64 - 100 ending at velocity 0 where 64 + 5 = 69 was planned.
    const struct {
        RVVelPlan plan;
        std::vector<std::string> failures;
        bool harmed;
        bool velocityFilter = true;
    } rows[] = {
        {paddedTo(32), {}, false},
        {paddedTo(33), {"case 7: 33 steps"}, false},
        {{{right}, {5, 0}}, {"case 7: applied has 2 entries for 3 notes"}, false},
        {{{right, RVStep{}}, {5, 0, 0}}, {"case 7: empty step"}, false},
        {{{adding(0, 4)}, {4, 0, 0}}, {"case 7 note 0: isolated note got 4 instead of 5"}, false},
        {{{stretching}, {5, 0, 0}}, {"case 7 note 0: position or length changed"}, true},
        {{{adding(0, -100)}, {5, 0, 0}},
         {"case 7 note 0: velocity 0, planned 69 "
          "RVVelPlanNote(pos: 0, len: 100, pitch: 60, vel: 64, delta: 5, selected: true)",
          "case 7 note 0: velocity out of range"},
         true},
        {{{adding(0, -2)}, {-2, 0, 0}},
         {"case 7 note 0: applied -2 for wanted 5", "case 7 note 0: isolated note got -2 instead of 5"},
         true},
        {{{right, adding(2, -3)}, {5, 0, -3}},
         {"case 7 note 2: unselected note changed", "case 7 note 2: applied -3 for wanted 0"},
         true},
        {{{right, adding(1, 1)}, {5, 1, 0}},
         {"case 7 note 1: applied 1 for wanted 0", "case 7: look-alikes 1/2 got 1 and 0"},
         true,
         false},
    };
    for (const auto& row : rows) {
        // New for each row, so that one row's failures cannot show up in the next.
        LookAlikeTally tally;
        FailureList failures;
        EXPECT_EQ(checkLookAlikePlan(7, threeNotes(row.velocityFilter), row.plan, tally, failures), row.harmed);
        EXPECT_EQ(failures.texts(), row.failures);
    }
}

TEST(VelocityPlanCheck, KeepsTwentyFailuresButStillSeesLaterHarm) {
    LookAlikeTally tally;
    FailureList failures;
    for (std::size_t index = 0; index < 25; ++index) {
        // No steps, but 5 promised for note 0: it stays at 64 instead of 69, which is harm in each
        // of the 25 cases.
        EXPECT_TRUE(checkLookAlikePlan(index, threeNotes(), {.applied = {5, 0, 0}}, tally, failures));
    }
    // Must stop the test on failure, since `back()` needs a list that is not empty. Cases 0 to 19
    // fill the list, while the tally goes on to 25 * 3 = 75 notes.
    ASSERT_EQ(failures.texts().size(), 20U);
    EXPECT_THAT(failures.texts().back(), testing::StartsWith("case 19 note 0"));
    EXPECT_EQ(tally.notes, 75U);
}

TEST(VelocityPlanCheck, APhraseMustReplayAsPromised) {
    PhraseTally tally;
    FailureList failures;
    // The step adds 4 where 5 is promised, so the replay gives 68 against 69. The second call has
    // an empty plan and adds to the same list.
    checkPhrasePlan(3, toldNotes(threeNotes().notes), {{adding(0, 4)}, {5, 0, 0}}, tally, failures);
    checkPhrasePlan(4, toldNotes(threeNotes().notes), {}, tally, failures);
    EXPECT_THAT(failures.texts(), ElementsAre("real case 3 note 0: velocity 68, planned 69",
                                              "real case 4: applied has 0 entries for 3 notes"));
}

}  // namespace
}  // namespace rilvo::suites
