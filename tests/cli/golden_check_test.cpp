/*
 * Runs the golden command on JSON lists of cases and pins its whole report, line by line, together
 * with the exit status. Most tests build a case by joining kNotes with the members under test in
 * caseWith, wrap the cases with check, and let checkText write them to a fresh sandbox and run the
 * command there. A case can fail in two separately counted ways, by its targets or by its step
 * count, and either gives status 1. Input that cannot be used gives the same status but a single
 * refusal line and no report.
 */
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "platform/files.hpp"
#include "tests/support/sandbox.hpp"

namespace rilvo::cli {
namespace {

using test::Finished;

/// Two notes, of which the second is 7 ticks late: one step puts it right.
constexpr std::string_view kNotes = R"("notes": [{"pos": 0, "len": 400, "pitch": 60, "vel": 80, "sel": true},
                                                 {"pos": 487.9, "len": 400, "pitch": 62, "vel": 80, "sel": 1}])";
// Rows read as note index, position and length. The second row expects the note at 487.9 to land
// on 480 with its length unchanged, so a case with these targets passes as it stands.
constexpr std::string_view kTargets = R"("targets": [[0, 0, 400], [1, 480, 400]])";

// The doubled braces are fmt's escapes for literal ones, so members "steps": 2 yields {"notes":
// [...], "steps": 2}. The members must be valid JSON without a leading or trailing comma.
std::string caseWith(std::string_view members) {
    return fmt::format("{{{}, {}}}", kNotes, members);
}

// The third word shows that anything after the file name has no effect on the result.
Finished checkText(std::string_view text) {
    const test::Sandbox sandbox;
    sandbox.write("cases.json", text);
    return sandbox.zorez({"golden", "cases.json", "ignored"});
}

Finished check(const std::vector<std::string>& cases) {
    return checkText(fmt::format(R"({{"cases": [{}]}})", fmt::join(cases, ", ")));
}

TEST(GoldenCheck, PassesTheExample) {
    const Finished run = test::Sandbox().zorez({"golden", test::sourcePath("examples/golden.json")});
    EXPECT_EQ(run.output, "Comparison: 2 cases, 12 notes, mismatches 0, step count mismatches 0\n");
    EXPECT_EQ(run.status, 0);
}

// Both edits are made on a copy in memory. If the example cannot be read, the text is empty and
// the first edit reports the missing pattern.
TEST(GoldenCheck, NoticesAHandEditedTargetAndStepCountInTheExample) {
    std::string text = platform::readText(test::sourcePath("examples/golden.json")).value_or("");
    // ASSERT_NE leaves only this lambda when the pattern is missing, so the text stays unedited
    // and the test goes on to fail at the output as well.
    const auto edit = [&](std::string_view from, std::string_view to, std::size_t after = 0) {
        const std::size_t at = text.find(from, after);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    edit("[3, 2640, 210]", "[3, 2640, 211]");
    // Starting the search at the name picks the first step count after it, not the first in the
    // file. The wrong step count gets no line of its own in the report, only a place in the last
    // total.
    edit(R"("steps": 1)", R"("steps": 2)", text.find("legato waltz"));
    const Finished run = checkText(text);
    EXPECT_EQ(run.output,
              "MISMATCH case 0: 6 expected / 6 actual\n"
              "   expected [3, 2640, 211] got [3, 2640, 210]\n"
              "Comparison: 2 cases, 12 notes, mismatches 1, step count mismatches 1\n");
    EXPECT_EQ(run.status, 1);
}

TEST(GoldenCheck, ShowsTheFirstWrongTargetOfACase) {
    // Case 0 has notes of the wrong kind, so it is left out of the total of 3, yet the later cases
    // are still numbered 2 and 3. The 5 notes are expected targets: 2 + 2 + 1. Case 3 shows no row
    // because its one expected target matches and only the counts differ.
    const Finished run =
        check({R"({"notes": "skipped, but it keeps its number"})", caseWith(kTargets),
               caseWith(R"("targets": [[0, 0, 400], [1, 481, 400]])"), caseWith(R"("targets": [[0, 0, 400]])")});
    EXPECT_EQ(run.output,
              "MISMATCH case 2: 2 expected / 2 actual\n"
              "   expected [1, 481, 400] got [1, 480, 400]\n"
              "MISMATCH case 3: 1 expected / 2 actual\n"
              "Comparison: 3 cases, 5 notes, mismatches 2, step count mismatches 0\n");
    EXPECT_EQ(run.status, 1);
}

TEST(GoldenCheck, ReportsFiveMismatchesAndCountsThemAll) {
    // Without targets each case expects 0 notes but gets 2, and its 2 steps differ from the actual
    // 1. The line for case 4 directly before the totals proves that cases 5 and 6 are counted but
    // not printed.
    const Finished run = check(std::vector(7, caseWith(R"("steps": 2)")));
    EXPECT_THAT(run.output, testing::EndsWith("MISMATCH case 4: 0 expected / 2 actual\n"
                                              "Comparison: 7 cases, 0 notes, mismatches 7, step count mismatches 7\n"));
}

TEST(GoldenCheck, FailsOnAWrongStepCountAlone) {
    const auto withSteps = [](std::string_view steps) {
        return caseWith(fmt::format(R"({}, "steps": {})", kTargets, steps));
    };
    // Only the number 2 counts as wrong. The string "2" is not a number, so that case is treated
    // as having no step count to compare.
    const Finished run = check({withSteps("1"), withSteps("2"), withSteps(R"("2")")});
    EXPECT_EQ(run.output, "Comparison: 3 cases, 6 notes, mismatches 0, step count mismatches 1\n");
    EXPECT_EQ(run.status, 1);
}

TEST(GoldenCheck, TakesDefaultsForMembersOfAnotherKind) {
    // In the second case the unreadable position becomes 0, and "sel": 2 does not select its note,
    // whereas the 1 in kNotes does; hence a single target. An empty note list still counts as a
    // case, giving 3 cases and 2 + 1 + 0 notes.
    const Finished run =
        check({caseWith(fmt::format(R"({}, "mode": "FULL", "tempo": 90, "timesig": [3, 4])", kTargets)),
               R"({"notes": [{"pos": "late", "len": 100, "sel": true}, {"sel": 2}],
                                    "targets": [[0, 0, 100]]})",
               R"({"notes": []})"});
    EXPECT_EQ(run.output, "Comparison: 3 cases, 3 notes, mismatches 0, step count mismatches 0\n");
    EXPECT_EQ(run.status, 0);
}

void expectRefused(const Finished& run) {
    EXPECT_EQ(run.output, "Cannot read file: cases.json\n");
    EXPECT_EQ(run.status, 1);
}

TEST(GoldenCheck, RefusesAFileWithoutAListOfCases) {
    expectRefused(test::Sandbox().zorez({"golden", "cases.json"}));
    // In the last text the empty object alone would merely be skipped; it is the 1, not an object,
    // that makes the whole file unusable.
    for (const std::string_view text : {"", "{", "[]", "{}", R"({"cases": [{}, 1]})"}) {
        SCOPED_TRACE(text);
        expectRefused(checkText(text));
    }
}

TEST(GoldenCheck, RefusesBadRowsAndValuesBeforeItReportsAnything) {
    // This case comes first and would print a mismatch of 0 expected against 2 actual. Since
    // expectRefused compares the full output, it proves that every case is checked before anything
    // is reported.
    const std::string mismatching = caseWith(R"("targets": [])");
    // Several values lie just past a limit that RunsValuesOnTheLimits accepts: 1000000001 against
    // 1e9 for a tempo, 1000001 against 1e6 in a time signature, and 1e15 + 1 against 1e15 for a
    // position. Change both tests together if a limit moves.
    for (const std::string& bad : {
             caseWith(R"("targets": [[0, 0]])"),
             caseWith(R"("targets": [[0, "0", 400]])"),
             caseWith(R"("targets": [[0, 1e16, 400]])"),
             caseWith(R"("tempo": [[0]])"),
             caseWith(R"("tempo": [[0, null]])"),
             caseWith(R"("tempo": [[0, 1000000001]])"),
             caseWith(R"("tempo": [[1e13, 120]])"),
             caseWith(R"("timesig": [[]])"),
             caseWith(R"("timesig": [[0, 4, -1000001]])"),
             caseWith(R"("steps": 1e30)"),
             std::string(R"({"notes": [{"pos": 1000000000000001}]})"),
             std::string(R"({"notes": [{"track": 18446744073709551615}]})"),
         }) {
        SCOPED_TRACE(bad);
        expectRefused(check({mismatching, bad}));
    }
}

TEST(GoldenCheck, RunsValuesOnTheLimits) {
    // The values must be accepted and run through, not give a useful result. With no targets and a
    // step count of -1, which no run can reach, both totals are 1.
    const Finished run =
        check({R"({"tempo": [[0, 0], [2e12, -1e9]], "timesig": [[-2e12, 1e6, 0]], "mode": "full", "steps": -1,
        "notes": [{"pos": 1e15, "len": 1e15, "pitch": -1e15, "vel": 1e15, "track": 1e15, "sel": true},
                  {"pos": -1e15, "len": -1e15, "pitch": 1e15, "track": 1e15, "sel": true}]})"});
    EXPECT_THAT(run.output, testing::EndsWith("Comparison: 1 cases, 0 notes, mismatches 1, step count mismatches 1\n"));
}

}  // namespace
}  // namespace rilvo::cli
