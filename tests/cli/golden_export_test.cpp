/*
 * Runs the goldenexport command in a sandbox and checks its console report, its exit status and
 * the JSON files it leaves behind. Tests first place a small bench set with writeBench, then run
 * the command, and read the file names back out of the report with listedFiles to compare them
 * with kFiles. Timings in the report vary, so only its fixed parts are matched, while the written
 * files are compared byte for byte.
 */
#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>

#include "tests/support/sandbox.hpp"

namespace rilvo::cli {
namespace {

using test::Finished;
using testing::HasSubstr;
using testing::StartsWith;

// The order is that of the closing block. "core.json" has to stay first, because the test of a
// failed write drops the first entry to get the files that remain.
constexpr std::string_view kFiles[] = {"core.json",     "plan.json",  "feel.json",
                                       "velocity.json", "lexml.json", "smf.json"};

/// One short take, enough to add bench cases and combined ones to "core.json".
constexpr std::string_view kBenchSet = R"([{"id": "t1", "tempo": 100, "notes": [
    {"s": 0.02, "e": 0.5, "p": 60, "v": 0.6}, {"s": 0.49, "e": 1.0, "p": 62, "v": 0.7},
    {"s": 1.03, "e": 1.5, "p": 64, "v": 0.5}, {"s": 1.52, "e": 2.0, "p": 65, "v": 0.8},
    {"s": 1.98, "e": 3.9, "p": 67, "v": 0.9}]}])";

// The folder must exist before the file is written, and it may be nested, hence
// create_directories.
void writeBench(const test::Sandbox& sandbox, std::string_view folder) {
    std::filesystem::create_directories(sandbox.path(folder));
    sandbox.write(std::string(folder) + "/set_dev_t120.json", kBenchSet);
}

/// The files that the closing block lists, in order.
std::vector<std::string> listedFiles(const std::string& output) {
    std::vector<std::string> names;
    // Starting at the closing block keeps indented lines further up out of the result. Without
    // that block the position is npos and the list comes back empty, which fails the comparison in
    // the caller.
    std::size_t line = output.find("\nDone in ");
    while (line != std::string::npos && (line = output.find("\n  ", line + 1)) != std::string::npos) {
        // The offset 3 skips the newline and two spaces, and the name ends before the next colon:
        // "\n  plan.json: " gives "plan.json". The next search starts one character on, or it
        // would find the same line again.
        names.push_back(output.substr(line + 3, output.find(':', line) - line - 3));
    }
    return names;
}

TEST(GoldenExport, AnEmptyOrMissingFolderIsAMissingArgument) {
    const test::Sandbox sandbox;
    // The first element spells out its type so that the list's element type can be deduced. Both
    // forms end with status 2, unlike a failed write, which gives 1.
    for (const std::vector<std::string>& words : {std::vector<std::string>{"goldenexport"}, {"goldenexport", ""}}) {
        const Finished run = sandbox.zorez(words);
        EXPECT_EQ(run.output, "Directory missing\n");
        EXPECT_EQ(run.status, 2);
    }
}

TEST(GoldenExport, ReadsTheBenchBesideTheFolderByDefaultAndWritesTheSameBytesEveryTime) {
    const test::Sandbox sandbox;
    writeBench(sandbox, "bench");
    const Finished first = sandbox.zorez({"goldenexport", "deep/one"});
    // A closing --bench without a value falls back to the default, which is two levels above the
    // output folder: deep/two/../../bench is the bench folder in the sandbox.
    const Finished second = sandbox.zorez({"goldenexport", "deep/two", "--bench"});
    EXPECT_THAT(first.output, StartsWith("bench: 1 performances from deep/one/../../bench\nrvProcess: "));
    EXPECT_THAT(second.output, StartsWith("bench: 1 performances from deep/two/../../bench\nrvProcess: "));
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(second.status, 0);
    EXPECT_THAT(listedFiles(first.output), testing::ElementsAreArray(kFiles));
    for (const std::string_view name : kFiles) {
        const std::string bytes = sandbox.read("deep/one/" + std::string(name));
        EXPECT_THAT(bytes, StartsWith("{\n\"generator\": \"zorez goldenexport\",\n")) << name;
        // Equal bytes from two runs into different folders mean that neither the folder name nor
        // the time of the run may enter the files.
        EXPECT_EQ(bytes, sandbox.read("deep/two/" + std::string(name))) << name;
    }
}

TEST(GoldenExport, TakesTheFirstBenchOptionAndWritesTheOtherFilesWhenOneCannotBeWritten) {
    const test::Sandbox sandbox;
    writeBench(sandbox, "b");
    // A directory in the file's place makes opening it for writing fail whatever the user's
    // permissions, so the test also holds for root.
    std::filesystem::create_directories(sandbox.path("out/core.json"));
    // Folder "c" is never created, so the bench line can only come from the first option. The word
    // "extra" is passed over.
    const Finished run = sandbox.zorez({"goldenexport", "out", "extra", "--bench", "b", "--bench", "c"});
    EXPECT_THAT(run.output, StartsWith("bench: 1 performances from b\nrvProcess: "));
    // The pattern runs across three lines to show that the error stands where the entry for
    // core.json would, and that plan.json follows at once.
    EXPECT_THAT(run.output, HasSubstr(" s)\nCannot write out/core.json: Is a directory\nplan.json: "));
    EXPECT_THAT(listedFiles(run.output), testing::ElementsAreArray(std::span(kFiles).subspan(1)));
    EXPECT_EQ(run.status, 1);
    // The last file of the list is complete too, so the early failure did not cut the export
    // short.
    EXPECT_THAT(sandbox.read("out/smf.json"), StartsWith("{\n\"generator\": \"zorez goldenexport\",\n"));
}

}  // namespace
}  // namespace rilvo::cli
