/*
 * Pins the exact text of golden files, from single doubles and strings through note, tempo and
 * step rows to a complete file. The small writers return JSON fragments, and writeJSON joins such
 * fragments into lines and returns the number of bytes written. The comparisons are made on text,
 * so a change in spacing or number format fails even if the JSON means the same.
 */
#include "suites/golden/json_text.hpp"

#include <limits>
#include <utility>

#include <gtest/gtest.h>

#include "suites/golden/rows.hpp"
#include "tests/support/sandbox.hpp"

namespace rilvo::suites {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(GoldenText, SpellsEveryKindOfDouble) {
    // Whole values keep a ".0", negative zero keeps its sign, and 1/3 gets just the digits needed
    // to read the same double back. The switch to an exponent falls between 0.0001 and 0.0000125.
    // JSON has no literals for NaN and the infinities, so they become strings.
    const std::pair<double, std::string_view> spellings[] = {
        {120.0, "120.0"},
        {-0.0, "-0.0"},
        {1.0 / 3.0, "0.3333333333333333"},
        {0.0001, "0.0001"},
        {0.0000125, "1.25e-05"},
        {0x1p53, "9007199254740992.0"},
        {1e20, "1e+20"},
        {-std::numeric_limits<double>::min(), "-2.2250738585072014e-308"},
        {kNaN, R"("NaN")"},
        {kInfinity, R"("Infinity")"},
        {-kInfinity, R"("-Infinity")"},
    };
    for (const auto& [value, text] : spellings) EXPECT_EQ(jd(value), text);
}

TEST(GoldenText, EscapesOnlyWhatJsonDemands) {
    EXPECT_EQ(js(""), R"("")");
    EXPECT_EQ(js("\"a\\b\t\r\n"), R"("\"a\\b\t\r\n")");
    EXPECT_EQ(js(std::string_view("\0\f\x1f", 3)), R"("\u0000\u000c\u001f")");
    EXPECT_EQ(js("1/16 é\x7f"), "\"1/16 é\x7f\"");
}

TEST(GoldenText, WritesRowsAndObjectsWithoutSpaces) {
    // The lowest Tick has no positive counterpart, so a writer that negated it before printing
    // would overflow.
    constexpr Tick kLowest = std::numeric_limits<Tick>::min();
    const RVNote notes[] = {{kLowest, 240, 60, 80, true, 0}, {480, 0, 62, 1, false, 3}};
    const RVTempo tempo[] = {{0.0, kNaN}};
    // The first term sets only its range and the step has no length operation; the unset parts
    // must appear as null so that the columns keep their places.
    const RVStep step{
        .terms = {{.lo = 0, .hi = 479}, {.lo = -1, .hi = 1, .pitch = 60, .lenLo = 2, .lenHi = 3, .vel = 4}},
        .pos = RVOp::round(60, 120),
        .vel = RVOp::add(-5),
        .idx = {0, 3}};
    EXPECT_EQ(jNotes(notes), "[[-9223372036854775808,240,60,80,1,0],[480,0,62,1,0,3]]");
    EXPECT_EQ(jTempo(tempo), R"([[0.0,"NaN"]])");
    EXPECT_EQ(jStep(step), R"({"terms":[[0,479,null,null,null,null],[-1,1,60,2,3,4]],)"
                           R"("pos":["round",60,120],"len":null,"vel":["add",-5],"idx":[0,3]})");
    EXPECT_EQ(jNotes({}), "[]");
    EXPECT_EQ(jo({}), "{}");
}

TEST(GoldenText, GivesEveryMemberAndRecordOfAFileItsLine) {
    const test::Sandbox sandbox;
    const ArrayMember arrays[] = {{"process", {"[1]", "[2]"}}, {"onsets", {}}};
    // Commas end every record and member but the last, and an empty array still gets an empty line
    // between its brackets.
    const std::string_view expected = "{\n\"count\": 2,\n\"process\": [\n[1],\n[2]\n],\n\"onsets\": [\n\n]\n}\n";
    EXPECT_EQ(writeJSON(sandbox.path("file.json"), {{"count", ji(2)}}, arrays), expected.size());
    EXPECT_EQ(sandbox.read("file.json"), expected);

    // Writing to the same path again must replace the longer file. The five bytes are two braces
    // and three newlines.
    EXPECT_EQ(writeJSON(sandbox.path("file.json"), {}, {}), 5U);
    EXPECT_EQ(sandbox.read("file.json"), "{\n\n}\n");
}

}  // namespace
}  // namespace rilvo::suites
