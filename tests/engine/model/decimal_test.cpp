/*
 * Checks that parseInteger reads a whole text as one signed 64-bit decimal number or gives
 * nothing.
 */
#include "engine/model/decimal.hpp"

#include <limits>

#include <gtest/gtest.h>

namespace rilvo {
namespace {

TEST(ParseInteger, TakesASignAndDigitsAndNothingElse) {
    EXPECT_EQ(parseInteger("+12"), 12);
    EXPECT_EQ(parseInteger("-007"), -7);
    EXPECT_EQ(parseInteger("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    // The last text is one above the largest 64-bit value and must give nothing, not wrap around.
    for (const char* text : {"", "+", "-", "+-1", "++1", " 1", "1 ", "80%", "1.0", "0x10", "9223372036854775808"}) {
        EXPECT_EQ(parseInteger(text), std::nullopt) << text;
    }
}

}  // namespace
}  // namespace rilvo
