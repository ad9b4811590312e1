/*
 * Pins the reading of JSON text from parsing through lookup to conversion. A test builds a
 * JsonDocument, takes its root() and walks down with member() and item(); the typed readers at the
 * end of the path give a value or nullopt. Broken text, a missing key and a value of the wrong
 * kind show up as an absent value or a size of 0, so lookups can be chained without checks in
 * between.
 */
#include "platform/json.hpp"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <gmock/gmock.h>

namespace rilvo::platform {
namespace {

using testing::Optional;

TEST(Json, ReadsEveryKindOfValueAndNothingOfAnotherKind) {
    const JsonDocument document(R"({"s": "text", "i": -12, "u": 18446744073709551615, "f": 2.75, "t": true,
                                    "n": null, "a": [1, "x"], "o": {"k": 1}})");
    const JsonValue root = document.root();
    EXPECT_THAT(root.member("s").text(), Optional(std::string_view("text")));
    EXPECT_EQ(root.member("s").number(), std::nullopt);
    EXPECT_THAT(root.member("i").integer(), Optional(-12));
    EXPECT_THAT(root.member("i").number(), Optional(-12.0));
    // 2^64 - 1 is beyond the signed 64-bit range, so integer() gives nothing, while number() gives
    // the nearest double, 2^64.
    EXPECT_EQ(root.member("u").integer(), std::nullopt);
    EXPECT_THAT(root.member("u").number(), Optional(18446744073709551615.0));
    EXPECT_THAT(root.member("f").integer(), Optional(2));
    EXPECT_TRUE(root.member("f").isNumber());
    // number() accepts more than isNumber(): true converts to 1.0 without being a number. Code
    // that must tell the two apart has to ask isNumber() as well.
    EXPECT_FALSE(root.member("t").isNumber());
    EXPECT_THAT(root.member("t").number(), Optional(1.0));
    EXPECT_THAT(root.member("t").flag(), Optional(true));
    EXPECT_EQ(root.member("n").number(), std::nullopt);
    EXPECT_EQ(root.member("n").text(), std::nullopt);
    EXPECT_EQ(root.member("a").size(), 2U);
    EXPECT_THAT(root.member("a").item(1).text(), Optional(std::string_view("x")));
    EXPECT_EQ(root.member("a").objects(), std::nullopt);
    EXPECT_THAT(root.member("o").member("k").integer(), Optional(1));
    // size() counts array items, so an object with one member still gives 0.
    EXPECT_EQ(root.member("o").size(), 0U);
    // A lookup in a missing value gives another missing value, which lets the chain run to its
    // end.
    EXPECT_EQ(root.member("missing").member("deeper").item(3).text(), std::nullopt);
    EXPECT_EQ(root.item(0).number(), std::nullopt);
}

TEST(Json, ReadsIntegersExactlyAndRefusesThoseBeyondSixtyFourBits) {
    struct Case {
        std::string_view text;
        std::optional<std::int64_t> integer;
    };
    constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kSmallest = std::numeric_limits<std::int64_t>::min();
    // The first four rows sit on and just past both ends of the range. A double cannot hold 2^63 -
    // 1, so a detour through one would spoil the first row. 9.3e18 exceeds 2^63, about 9.22e18,
    // and -7.9 is cut towards zero.
    const Case cases[] = {
        {"9223372036854775807", kLargest},
        {"-9223372036854775808", kSmallest},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"-7.9", -7},
        {"1e2", 100},
        {"9.3e18", std::nullopt},
        {"-0", 0},
        {"false", 0},
        {"\"12\"", std::nullopt},
    };
    for (const Case& one : cases) {
        const JsonDocument document(std::string(R"({"v":)").append(one.text).append("}"));
        EXPECT_EQ(document.root().member("v").integer(), one.integer) << one.text;
    }
}

TEST(Json, AFlagIsABooleanOrExactlyOneOrZero) {
    const JsonDocument document(R"([true, false, 1, 0, 0.0, 2, 0.5, "true", null])");
    const JsonValue root = document.root();
    // Each entry answers the array item at the same index: 0.0 counts as zero, while 2, 0.5, the
    // string "true" and null give no flag.
    const std::optional<bool> expected[] = {true,         false,        true,         false,       false,
                                            std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    for (std::size_t index = 0; index < std::size(expected); ++index) {
        EXPECT_EQ(root.item(index).flag(), expected[index]) << index;
    }
}

TEST(Json, KeepsTheLastOfRepeatedKeysAndFindsEveryKeyOfALargeObject) {
    // The closing brace is left off until the document is built, so that the loop can append
    // members.
    std::string text = R"({"a": 1, "b": 2, "a": 3)";
    for (int key = 0; key < 2000; ++key) text += ",\"k" + std::to_string(key) + "\":" + std::to_string(key);
    const JsonDocument document(text + "}");
    EXPECT_THAT(document.root().member("a").integer(), Optional(3));
    EXPECT_THAT(document.root().member("b").integer(), Optional(2));
    // Steps of 97 sample 21 keys, from k0 to k1940.
    for (int key = 0; key < 2000; key += 97) {
        EXPECT_THAT(document.root().member("k" + std::to_string(key)).integer(), Optional(key));
    }
}

TEST(Json, UnescapesStringsAndKeys) {
    // The raw literal leaves the escapes for the parser to resolve. The surrogate pair d83c dfb9
    // stands for the single code point U+1F3B9, which takes four bytes in UTF-8.
    const JsonDocument document(R"({"k\u00e9y": "a\"b\\c\n\u00e9\ud83c\udfb9"})");
    EXPECT_THAT(document.root().member("k\xc3\xa9y").text(),
                Optional(std::string_view("a\"b\\c\n\xc3\xa9\xf0\x9f\x8e\xb9")));
}

TEST(Json, ListsTheItemsOfAnArrayOfOneKindOnly) {
    const JsonDocument document(R"({"objects": [{}, {"x": 1}], "rows": [[1], [], [2, 3]], "mixed": [[1], {}],
                                    "empty": []})");
    const JsonValue root = document.root();
    ASSERT_TRUE(root.member("objects").objects());
    EXPECT_THAT(root.member("objects").objects()->at(1).member("x").integer(), Optional(1));
    ASSERT_TRUE(root.member("rows").rows());
    EXPECT_EQ(root.member("rows").rows()->at(2).size(), 2U);
    EXPECT_EQ(root.member("mixed").rows(), std::nullopt);
    EXPECT_EQ(root.member("mixed").objects(), std::nullopt);
    // An empty array gives an empty list, not nullopt, since no item contradicts the kind asked
    // for.
    EXPECT_THAT(root.member("empty").rows(), Optional(testing::IsEmpty()));
    EXPECT_EQ(root.member("rows").objects(), std::nullopt);
}

TEST(Json, TextThatIsNotJsonGivesAMissingRoot) {
    const std::string_view broken[] = {"",           "{",        R"({"a": 1,})", R"({"a": 1} x)", "[1e999]",
                                       "[01]",       "{'a': 1}", "[1] // note",  "[\"\xff\"]",    "[NaN]",
                                       "[\"a\tb\"]", "nul",      "[1,,2]"};
    for (const std::string_view text : broken) {
        const JsonDocument document(text);
        // A size of 0 would also fit an object or a scalar, so the two lookups below check that no
        // part of the broken text can be read.
        EXPECT_EQ(document.root().size(), 0U) << text;
        EXPECT_EQ(document.root().member("a").number(), std::nullopt) << text;
        EXPECT_EQ(document.root().item(0).number(), std::nullopt) << text;
    }
    EXPECT_EQ(JsonDocument::fromFile("/nonexistent/zorez/input.json").root().size(), 0U);
}

TEST(Json, SurvivesAMillionLevelsOfNesting) {
    constexpr std::size_t kDepth = 1'000'000;
    // A parser or destructor that recursed once per level could exhaust the stack here.
    const JsonDocument deep(std::string(kDepth, '[') + "7" + std::string(kDepth, ']'));
    JsonValue value = deep.root();
    for (std::size_t level = 0; level < 10; ++level) value = value.item(0);
    EXPECT_EQ(value.size(), 1U);
    // Had the unclosed text been accepted, the root would be an array of size 1.
    const JsonDocument unclosed(std::string(kDepth, '['));
    EXPECT_EQ(unclosed.root().size(), 0U);
}

TEST(Json, AValueStaysReadableAsLongAsACopyOfItsDocument) {
    std::optional<JsonDocument> copy;
    {
        const JsonDocument document(R"({"name": "a take whose name is longer than any short string"})");
        // The original is destroyed at the end of this block, so the read below works only if the
        // copy keeps the parsed data alive.
        copy = document;
    }
    EXPECT_THAT(copy->root().member("name").text(),
                Optional(std::string_view("a take whose name is longer than any short string")));
}

}  // namespace
}  // namespace rilvo::platform
