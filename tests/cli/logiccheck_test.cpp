/*
 * Runs the logiccheck command on the example's selection, context, region and MIDI export, and
 * pins its report and exit status. A good run prints the map line and then the summary; if
 * RV_EXPECT names a file, the resulting notes are also compared with the lines in it. Tests change
 * one input at a time against exampleWords: the settings, the expected state through checkAgainst,
 * or one of the files. Input that cannot be used leaves a single line of output and status 1.
 */
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>

#include "tests/support/sandbox.hpp"

namespace rilvo::cli {
namespace {

using test::Finished;
using test::Sandbox;

constexpr std::string_view kUsage =
    "Usage: zorez logiccheck <sel.txt> <context.txt> <region> <export.mid> [starts|full s h v]\n";
// Its length matters as well as its text: ReadsTheSettingsAfterTheFiles cuts this many characters
// off the output to reach the summary.
constexpr std::string_view kMapLine =
    "division 240 ticks · origin bar 1 · region start +0 · sigs [\"0:4/4\"] · tempo [\"0:120.0\"]\n";
constexpr std::string_view kSummary =
    "Rilvo · 6 of 6 notes · starts · 1/4 + 1/8 · 6 notes to replace, 0 selected notes untouched\n";

/// The end state of the example, one key a line.
const std::vector<std::string> kExpected = {
    "0|440|1|72|90",    "480|420|1|74|70",  "960|400|1|76|85", "1440|430|1|77|72",
    "1920|410|1|79|88", "2400|450|1|81|66", "0|1900|1|60|60",  "1920|1900|1|55|58",
};

// These paths lead to the source tree, while bare names such as "empty.txt" in the tests below
// refer to files in the sandbox.
std::string example(std::string_view name) {
    return test::sourcePath("examples/logiccheck/" + std::string(name));
}

/// The example's files, with the region given as `region` and the settings after it.
std::vector<std::string> exampleWords(const std::string& region = example("region.txt"),
                                      const std::vector<std::string>& settings = {}) {
    // The order is fixed by the command: selection, context, region, export, then the settings.
    // Each setting is known only by its place, so one can be given only after those before it.
    std::vector<std::string> words{"logiccheck", example("selection.txt"), example("context.txt"), region,
                                   example("export.mid")};
    words.insert(words.end(), settings.begin(), settings.end());
    return words;
}

// Each line gets its own newline, so an empty string becomes a blank line in the file.
Finished checkAgainst(const std::vector<std::string>& lines) {
    const Sandbox sandbox;
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    sandbox.write("expected.txt", text);
    return sandbox.zorez(exampleWords(), {{"RV_EXPECT", sandbox.path("expected.txt")}});
}

TEST(LogicCheck, ShowsItsUsageWithFewerThanFourWords) {
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"logiccheck"}, {"logiccheck", "a", "b"}, {"logiccheck", "a", "b", "c"}}) {
        const Finished run = Sandbox().zorez(words);
        EXPECT_EQ(run.output, kUsage);
        EXPECT_EQ(run.status, 1);
    }
}

TEST(LogicCheck, MatchesTheExampleWithItsExpectedState) {
    // The 8 notes are two more than the 6 of the summary: the comparison covers the whole end
    // state, not only the notes that are replaced.
    const Finished run = Sandbox().zorez(exampleWords(), {{"RV_EXPECT", example("expected.txt")}});
    EXPECT_EQ(run.output,
              std::string(kMapLine) + std::string(kSummary) + "MATCH: expected end state identical (8 notes)\n");
    EXPECT_EQ(run.status, 0);
}

TEST(LogicCheck, SucceedsAfterTheSummaryWithoutAnExpectedState) {
    const Finished run = Sandbox().zorez(exampleWords());
    EXPECT_EQ(run.output, std::string(kMapLine) + std::string(kSummary));
    EXPECT_EQ(run.status, 0);
    // A position in place of a region file stands for a region of one bar there.
    EXPECT_EQ(Sandbox().zorez(exampleWords("1 1 1 1")).output, run.output);
}

TEST(LogicCheck, ReadsTheSettingsAfterTheFiles) {
    const auto summaryWith = [](const std::vector<std::string>& settings) {
        const Finished run = Sandbox().zorez(exampleWords(example("region.txt"), settings));
        EXPECT_EQ(run.status, 0);
        // The cut assumes the output begins with kMapLine. Output shorter than that makes substr
        // throw, which fails the test.
        return run.output.substr(kMapLine.size());
    };
    // "80%" and "x" are not plain numbers, so they fall back to the defaults and leave no trace in
    // the summary, while "+30" is read as 30. The fifth setting is ignored.
    EXPECT_THAT(summaryWith({"full", "80%", "x", "+30", "ignored"}),
                testing::StartsWith("Rilvo · 6 of 6 notes · starts + lengths · velocity 30% ·"));
    // The mode is matched by exact case, so "Full" gives starts only. The strength appears here
    // because 80 differs from the default.
    EXPECT_THAT(summaryWith({"Full", "80", "0", "0"}),
                testing::StartsWith("Rilvo · 6 of 6 notes · starts · strength 80% ·"));
    // Spelling out starts, 100, 0 and 0 gives the very summary of a run without settings, so these
    // are the defaults; "-0" must not show up as a velocity or other part of its own.
    EXPECT_EQ(summaryWith({"starts", "100", "-0", "0"}), kSummary);
}

TEST(LogicCheck, AcceptsTheExpectedStateInAnyOrderWithBlankLines) {
    // One blank line goes in the middle and one at the end, since both places must be skipped
    // without being counted as notes.
    std::vector<std::string> shuffled(kExpected.rbegin(), kExpected.rend());
    shuffled.insert(shuffled.begin() + 3, "");
    shuffled.emplace_back("");
    const Finished run = checkAgainst(shuffled);
    EXPECT_THAT(run.output, testing::EndsWith("MATCH: expected end state identical (8 notes)\n"));
    EXPECT_EQ(run.status, 0);
}

TEST(LogicCheck, ShowsWhatDiffersOnBothSides) {
    std::vector<std::string> changed = kExpected;
    // One altered key is a difference on both sides: the actual key is missing from the file and
    // the changed one from the result. Keys that agree are not listed.
    changed[1] = "480|420|1|74|71";
    Finished run = checkAgainst(changed);
    EXPECT_THAT(run.output, testing::EndsWith("MISMATCH: [\"480|420|1|74|70\"] | [\"480|420|1|74|71\"]\n"));
    EXPECT_EQ(run.status, 1);

    // All 8 keys differ on both sides, but each list stops after six. They are sorted as text, not
    // by number, so "0|1900|..." comes before "0|440|..." and "1920|..." before "2400|...",
    // leaving out "480|..." and "960|..." on the left.
    run = checkAgainst({"9|9|9|9|9", "1|1|1|1|1", "8|8", "7", "6", "5", "4", "3"});
    EXPECT_THAT(run.output, testing::EndsWith("MISMATCH: [\"0|1900|1|60|60\", \"0|440|1|72|90\", \"1440|430|1|77|72\", "
                                              "\"1920|1900|1|55|58\", \"1920|410|1|79|88\", \"2400|450|1|81|66\"] | "
                                              "[\"1|1|1|1|1\", \"3\", \"4\", \"5\", \"6\", \"7\"]\n"));
    EXPECT_EQ(run.status, 1);

    // Nine lines against 8 notes are a mismatch although neither side has a key the other lacks,
    // so both lists are empty. Duplicates count, and comparing the two as sets would miss this.
    std::vector<std::string> repeated = kExpected;
    repeated.push_back(kExpected[0]);
    run = checkAgainst(repeated);
    EXPECT_THAT(run.output, testing::EndsWith("MISMATCH: [] | []\n"));
    EXPECT_EQ(run.status, 1);
}

TEST(LogicCheck, TakesAnUnreadableExpectedStateAsEmpty) {
    // A named file that cannot be read must not pass for no expectation at all, which would
    // succeed after the summary. It counts as zero expected notes, so the right side is empty and
    // the status is 1.
    const Finished run = Sandbox().zorez(exampleWords(), {{"RV_EXPECT", "missing.txt"}});
    EXPECT_THAT(run.output, testing::EndsWith(" | []\n"));
    EXPECT_THAT(run.output, testing::HasSubstr("MISMATCH: [\"0|1900|1|60|60\", "));
    EXPECT_EQ(run.status, 1);
}

TEST(LogicCheck, ReportsWhatItCannotUse) {
    const Sandbox sandbox;
    // The line has the layout of an event list but holds a note, so it offers no region.
    sandbox.write("notes-only.txt", " \t  \t 1 1 1 1 \t Note\t 1\t C3\t 60\t 0 1 0 0\t\n");
    sandbox.write("not-midi.mid", "MThd but not quite");
    sandbox.write("empty.txt", "");
    // Text that is not UTF-8 reads as empty, however well its lines would read.
    sandbox.write("latin1-region.txt", " \t  \t 1 1 1 1 \t Caf\xE9\t 1\t 1 0 0 0\t\n");
    std::ifstream selectionFile(example("selection.txt"));
    const std::string selectionText{std::istreambuf_iterator<char>(selectionFile), {}};
    // The working selection with one bad line added: 0xE9 followed by a newline is not valid
    // UTF-8. Since the rest is unchanged, the calibration failure below shows that the whole text
    // is dropped, not just that line.
    sandbox.write("latin1-selection.txt", selectionText + "Caf\xE9\n");
    struct Case {
        std::vector<std::string> words;
        std::string_view line;
    };
    const std::string selection = example("selection.txt");
    const std::string context = example("context.txt");
    const std::string region = example("region.txt");
    const std::string exported = example("export.mid");
    // Each case spoils the files it names and keeps the others from the example, so the message
    // can be traced to them. "bar five" is neither a file nor a position, and a missing context
    // ends the same way as an empty one.
    for (const auto& [words, line] : {
             Case{{selection, context, "notes-only.txt", exported}, "no region line\n"},
             Case{{selection, context, "bar five", exported}, "no region line\n"},
             Case{{selection, context, "latin1-region.txt", exported}, "no region line\n"},
             Case{{selection, context, region, "missing.mid"}, "cannot read export\n"},
             Case{{selection, context, region, "not-midi.mid"}, "cannot read export\n"},
             Case{{selection, context, region, "empty.txt"}, "cannot read export\n"},
             Case{{"empty.txt", "missing.txt", region, exported},
                  "FAIL: calibration found no consistent division/meter\n"},
             Case{{selection, "empty.txt", region, exported}, "FAIL: calibration found no consistent division/meter\n"},
             Case{{"latin1-selection.txt", context, region, exported},
                  "FAIL: calibration found no consistent division/meter\n"},
         }) {
        std::vector<std::string> command{"logiccheck"};
        command.insert(command.end(), words.begin(), words.end());
        SCOPED_TRACE(testing::PrintToString(command));
        // RV_EXPECT is set to show that a failed run stops before the comparison: the exact match
        // below leaves no room for a map line, a summary or a MISMATCH.
        const Finished run = sandbox.zorez(command, {{"RV_EXPECT", example("expected.txt")}});
        EXPECT_EQ(run.output, line);
        EXPECT_EQ(run.status, 1);
    }
}

}  // namespace
}  // namespace rilvo::cli
