/*
 * Tests the tallies of the feel self-tests themselves, by feeding them answers that are wrong on
 * purpose. Handmade cases and plans go into a tally's counting methods, which add up over several
 * calls, and failuresOf then collects the messages. Since counts accumulate, the order of the
 * calls and the running totals matter when a case is added.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "engine/model/time_base.hpp"
#include "suites/selftests/feel_fine_pass.hpp"
#include "suites/selftests/feel_phrase_pass.hpp"
#include "suites/selftests/feel_rule_pass.hpp"
#include "suites/selftests/feel_stability.hpp"

namespace rilvo::suites {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Works for any tally that has a const listFailures taking a FailureList.
template <class Tally>
std::vector<std::string> failuresOf(const Tally& tally) {
    FailureList failures;
    tally.listFailures(failures);
    return failures.texts();
}

RVStep moving(Tick from, Tick by) {
    // Equal bounds select just the notes that start at this tick.
    return {.terms = {{.lo = from, .hi = from}}, .pos = RVOp::add(by)};
}

/// A note near the song start, then a unison.
FineCase fineCase() {
    return {.notes = {{.note = {10, 100, 64, -20, 0}, .truth = {10.0, 100.0, 64}},
                      {.note = {480, 100, 60, 5, 1}, .truth = {480.0, 100.0, 60}},
                      {.note = {481, 100, 60, 5, 2}, .truth = {481.0, 100.0, 60}}}};
}

TEST(FinePass, CountsBadPlansAndChecksNotesUpToTheFirstMisplacedOne) {
    FineTally tally;
    // The steps move the second note to 484 while the applied offset says 485, a difference of one
    // tick. The unison ends up at 484 and 486 and still counts as together.
    tally.count(fineCase(), {.steps = {moving(480, 4), moving(481, 5)}, .applied = {0, 5, 5}});
    EXPECT_THAT(failuresOf(tally), IsEmpty()) << "a tick off is near enough";

    tally.count(fineCase(), {.steps = std::vector<RVStep>(33), .applied = {0, 0, 0}});  // no note checked
    tally.count(fineCase(), {.steps = {moving(10, -20)}, .applied = {-20, 0, 5}});      // one, before the song
    tally.count(fineCase(), {.applied = {0, 2, 0}});                                    // two
    // The notes land where planned, but the unison now lies at 480 and 486, which counts as split.
    tally.count(fineCase(), {.steps = {moving(481, 5)}, .applied = {0, 0, 5}});         // all three
    EXPECT_THAT(failuresOf(tally), ElementsAre("plan: 3 errors", "plan: 1 unisons split"));
    EXPECT_EQ(tally.checkedNotes, 3U + 0 + 1 + 2 + 3);
}

TEST(RulePass, ReportsBrokenRulesAndPlansThatDoNotDeliver) {
    const FeelTrial legato{
        .notes = {{0, 60, 0, 0, 120}, {0, 62, 120, 120, 240}}, .meter = kDefaultTimeSig, .strength = 1.0};
    RuleTally tally;
    // A fresh tally already reports a failure, so a run in which no note moves cannot pass
    // unnoticed.
    EXPECT_THAT(failuresOf(tally), ElementsAre("pipeline: nothing moved"));

    // Moving the first note to -1 breaks three rules together: it leaves the bar line at 0, starts
    // before tick 0, and ends at 119 while the next note starts at 120.
    tally.countOffsets(legato, {.offsets = {-1, 0}});
    // Both plans with an offset of 3 open a legato gap, from 120 to 123. Only the first has a step
    // that carries out the move, so the second also leaves one note away from its planned place.
    tally.countPlan(legato, {.steps = {moving(120, 3)}, .applied = {0, 3}});
    tally.countPlan(legato, {.applied = {0, 3}});
    tally.countPlan(legato, {.applied = {0, 0}, .fits = false});
    EXPECT_THAT(failuresOf(tally),
                ElementsAre(R"(rules violated by rvFeelOffsets: ["bar line floor": 1, "legato gap": 1, "tick 0": 1])",
                            R"(rules violated after rvPlanOffsets: ["legato gap": 2])",
                            "pipeline: 1 notes not where planned", "pipeline: 1 plans did not fit"));
}

/// Two legato notes played early, and after a rest of a quarter note a third.
FeelTrial twoPhrases(double strength, RVTimeSig meter = kDefaultTimeSig) {
    // The second note ends at 720 and the third starts at 1200, a rest of 480 ticks. That makes
    // the third a phrase start in the default meter, but not in 6/8, where a beat of a dotted
    // quarter lasts 720.
    return {.notes = {{0, 60, 480, 440, 600}, {0, 62, 600, 590, 720}, {0, 64, 1200, 1200, 1300}},
            .meter = meter,
            .strength = strength};
}

TEST(PhraseStartPass, AStartThatMovesAtFullStrengthIsAFailureOfItsOwn) {
    const std::vector<Tick> offsets{0, -2, 7};
    PhraseStartTally tally;
    FailureList failures;
    tally.count(twoPhrases(1.0, {0.0, 6, 8}), offsets, failures);
    EXPECT_THAT(failures.texts(), IsEmpty()) << "in 6/8 the rest is shorter than a beat";

    tally.count(twoPhrases(1.0), offsets, failures);
    EXPECT_THAT(failures.texts(), ElementsAre("phrase start moved: s 1.0, target 1200, want 0, got 7; "
                                              R"(["0:60@480-600p440=0", "0:62@600-720p590=-2", )"
                                              R"("0:64@1200-1300p1200=7"])"));
}

TEST(PhraseStartPass, BelowFullStrengthOnlyALegatoLineExcusesAMovedStart) {
    PhraseStartTally tally;
    FailureList failures;
    // Halfway between the played 440 and the target 480 lies 460, an offset of -20. An offset of
    // -5 stays nearer the grid, in line with the -5 of the legato note after it, and is excused.
    // The -21 of the next call goes past the halfway point and is not.
    tally.count(twoPhrases(0.5), std::vector<Tick>{-5, -5, 0}, failures);
    tally.count(twoPhrases(0.5), std::vector<Tick>{-21, 0, 0}, failures);
    EXPECT_EQ(tally.towardsGrid, 1U);
    // Two cases with two phrase starts each make the 4, and the middle note of each makes the 2
    // inner notes, of which only the first case moves one. No case ran at full strength, hence the
    // second message.
    EXPECT_THAT(failuresOf(tally), ElementsAre("1 of 4 phrase starts moved by rule conflicts",
                                               "humanize moved no inner note at 100 % strength",
                                               "humanize moved only 1 of 2 inner notes"));
}

TEST(StabilityPasses, ReportEachUnstableAnswer) {
    EXPECT_THAT(failuresOf(Determinism{.deterministic = false, .withinLimits = false, .stable = false}),
                ElementsAre("humanize not deterministic", "humanize outside its limits", "prefix not stable"));
    // The tally stores the equal cases, and the message gives the rest: 40 - 37 = 3.
    EXPECT_THAT(failuresOf(SplitRunTally{.equal = 37}),
                ElementsAre("second run differs from one run in 3 of 40 cases"));
}

}  // namespace
}  // namespace rilvo::suites
