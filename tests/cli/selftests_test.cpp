/*
 * Runs three self-test commands of the program, each in a fresh sandbox, and matches the whole of
 * what it prints against a pattern. Every test goes through `expectPass`, which also demands exit
 * status 0. Numbers spelled out in a pattern must come back exactly, while those written as
 * `[0-9]+` may take any value.
 */
#include <string>

#include <gmock/gmock.h>

#include "tests/support/sandbox.hpp"

namespace rilvo::cli {
namespace {

/// `lines` is a regular expression. It spells out the counts that follow from the seeded cases alone, which shows that
/// they all ran, and leaves open those that a better planner may change.
void expectPass(const std::string& command, const std::string& lines) {
    // The temporary sandbox ends with this statement, so everything checked below has to come from
    // the returned `run`.
    const test::Finished run = test::Sandbox().zorez({command});
    EXPECT_THAT(run.output, testing::MatchesRegex(lines));
    EXPECT_EQ(run.status, 0);
}

TEST(SelfTests, TheStepPlannerPasses) {
    expectPass("selftest", "Planner ok: 3929 cases; steps on average [0-9]+\\.[0-9]{2}, max [0-9]+\n");
}

TEST(SelfTests, HumanizeAndTheOffsetPlannerPass) {
    // `{3}` asks for exactly three Humanize percentage lines, though it does not insist that 25,
    // 50 and 100 each appear once.
    expectPass("feeltest",
               "Fine pass: 3000 cases, errors 0, max steps [0-9]+, plans that did not fit [0-9]+, unisons split 0, "
               "left on the grid [0-9]+ of 194021 notes\n"
               "(Humanize ( 25| 50|100)%: mean [0-9.]+ ms, max [0-9.]+ ms \\(8th notes at 120 bpm\\)\n){3}"
               "Humanize: deterministic true, within limits true, stable true; "
               "rules on 38591 notes: ok, after planning: ok; put back on the grid by rule conflicts [0-9]+; "
               "plan moved [0-9]+, kept [0-9]+, empty plans with kept notes [0-9]+\n"
               "Phrase starts: 9673 checked, [0-9]+ moved towards the grid for a legato line, "
               "[0-9]+ moved by rule conflicts; [0-9]+ of 6201 other notes humanized \\([0-9]+ of 2462 at 100 %\\); "
               "two runs = one run in 40 of 40\n");
}

TEST(SelfTests, TheVelocityPlannerPasses) {
    expectPass("velplantest",
               "Shaped phrases: [0-9]+ notes wanted a change, [0-9]+ got it exactly \\([0-9.]+%\\), max [0-9]+ steps\n"
               "Velocity plan: 4000 cases, 268991 notes; 183970 wanted a change, [0-9]+ got it exactly \\([0-9.]+%\\); "
               "steps on average [0-9.]+, max [0-9]+; 3882 cases with look-alikes, 3519 with unselected look-alikes, "
               "1052 with more than 24 distinct changes\n"
               "velplantest: all checks passed\n");
}

}  // namespace
}  // namespace rilvo::cli
