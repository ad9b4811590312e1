#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "tests/support/sandbox.hpp"

namespace rilvo::cli {
namespace {

using test::Finished;
using testing::MatchesRegex;

struct Expected {
    std::vector<std::string> words;
    std::string output;
    int status;
};

void expectRun(const test::Sandbox& sandbox, const Expected& expected) {
    SCOPED_TRACE(testing::PrintToString(expected.words));
    const Finished run = sandbox.zorez(expected.words);
    EXPECT_EQ(run.output, expected.output);
    EXPECT_EQ(run.status, expected.status);
}

TEST(Dispatch, NamesWhatIsMissingWithStatus2) {
    const std::string usage =
        "Usage: zorez run [starts|full [strength%] [humanize%] [velocity%] | advanced] | undo | status | selftest | "
        "feeltest | veltest | velplantest | golden <file> | goldenexport <dir>\n";
    ASSERT_EQ(usage.size(), 177);  // the line of 176 characters and its line feed
    const test::Sandbox sandbox;
    for (const Expected& expected : {
             Expected{{}, usage, 2},
             Expected{{"golden"}, "File missing\n", 2},
             Expected{{"goldenexport"}, "Directory missing\n", 2},
             Expected{{"enginecalc"}, "Usage: zorez enginecalc <in.json> <out.json>\n", 2},
             Expected{{"enginecalc", "in.json"}, "Usage: zorez enginecalc <in.json> <out.json>\n", 2},
         }) {
        expectRun(sandbox, expected);
    }
}

TEST(Dispatch, EngineCalcUsesTheFirstTwoPathsOnly) {
    const test::Sandbox sandbox;
    sandbox.write("in.json", R"({"cases": []})");
    const Finished run = sandbox.zorez({"enginecalc", "in.json", "out.json", "more.json"});
    EXPECT_THAT(run.output, MatchesRegex("enginecalc: 0 cases in [0-9]+\\.[0-9]{2} s\n"));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(sandbox.read("out.json"), R"({"results":[]})");
    EXPECT_EQ(sandbox.read("more.json"), "");
}

/// The bytes of the preset text for `count` terms, from the line that `xmlbench` prints.
std::string benchBytes(const Finished& run, const std::string& count) {
    EXPECT_THAT(run.output, MatchesRegex("Terms " + count + ": [0-9]+ bytes in [0-9]+\\.[0-9]{3} s\n"));
    EXPECT_EQ(run.status, 0);
    const std::string::size_type start = run.output.find(": ") + 2;
    return run.output.substr(start, run.output.find(' ', start) - start);
}

TEST(XmlBench, TimesTwoHundredFortyTermsUnlessGivenAnotherCount) {
    const test::Sandbox sandbox;
    const std::string usual = benchBytes(sandbox.zorez({"xmlbench"}), "240");
    for (const std::string notACount : {"", "abc", "12.5", "+-3", "99999999999999999999"}) {
        SCOPED_TRACE(notACount);
        EXPECT_EQ(benchBytes(sandbox.zorez({"xmlbench", notACount}), "240"), usual);
    }
    const std::string twelve = benchBytes(sandbox.zorez({"xmlbench", "+12", "ignored"}), "12");
    const std::string none = benchBytes(sandbox.zorez({"xmlbench", "0"}), "0");
    EXPECT_LT(std::stoll(none), std::stoll(twelve));
    EXPECT_LT(std::stoll(twelve), std::stoll(usual));
}

TEST(XmlBench, RefusesACountOutsideZeroToAMillion) {
    const test::Sandbox sandbox;
    for (const std::string count : {"-1", "1000001", "-9223372036854775808"}) {
        expectRun(sandbox, {{"xmlbench", count},
                            "xmlbench: the number of terms must lie between 0 and 1000000, not " + count + "\n",
                            1});
    }
}

#ifndef __APPLE__  // where a limit on the address space holds
TEST(XmlBench, SaysSoWhenMemoryRunsOut) {
    if (test::underAddressSanitizer()) GTEST_SKIP() << "a limit on the address space stops AddressSanitizer at start";
    // A million terms take some five gigabytes; the limit allows one.
    const Finished run = test::Sandbox().run({"sh", "-c", R"(ulimit -v 1000000 && exec "$ZOREZ" xmlbench 1000000)"},
                                             {{"ZOREZ", test::binaryPath()}});
    EXPECT_EQ(run.output, "Out of memory\n");
    EXPECT_EQ(run.status, 1);
}
#endif

}  // namespace
}  // namespace rilvo::cli
