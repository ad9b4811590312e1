#include "engine/quantize/onsets.hpp"

#include <optional>

#include <gmock/gmock.h>

#include "tests/engine/quantize/stage_take.hpp"

namespace rilvo::quantize {
namespace {

using test::note;
using test::Take;

TEST(OnsetPreparation, JoinsAKeyStruckTwiceInABlinkButNotTwoStrokes) {
    const struct {
        const char* name;
        double firstLength;
        double secondStart;  // after a first note at 4.01
        std::int64_t secondPitch;
        std::size_t heads;
    } cases[] = {
        {.name = "bounced within 12 ms", .firstLength = 0.5, .secondStart = 4.03, .secondPitch = 60, .heads = 1},
        {.name = "struck again after 15 ms", .firstLength = 0.5, .secondStart = 4.04, .secondPitch = 60, .heads = 2},
        {.name = "after a mere blip", .firstLength = 0.03, .secondStart = 4.04, .secondPitch = 60, .heads = 1},
        {.name = "too late to be one", .firstLength = 0.03, .secondStart = 4.07, .secondPitch = 60, .heads = 2},
        {.name = "another key", .firstLength = 0.5, .secondStart = 4.03, .secondPitch = 62, .heads = 2},
    };
    for (const auto& test : cases) {
        const Take take({note(4.01, test.firstLength, 60), note(test.secondStart, 0.6, test.secondPitch)});
        EXPECT_EQ(take.onsets().heads.size(), test.heads) << test.name;
    }
    // The one note lasts as long as the longer of the two.
    const Take bounced({note(4.01, 0.5, 60), note(4.03, 0.6, 60)});
    EXPECT_THAT(bounced.onsets().heads.front().duration(), testing::DoubleNear(0.6, 1e-9));
    EXPECT_EQ(bounced.onsets().links[1].head, 0U);
}

TEST(OnsetPreparation, PinsANoteThatSitsOnAGridPointAlready) {
    const struct {
        double start;
        std::optional<GridPos> pin;
    } cases[] = {
        {4.0, 0},
        {4.125, kThirtySecond},
        {4.0 + 1.0 / 6, kSixteenthTriplet},
        {4.3333333, kEighthTriplet},  // as a sequencer rounds a triplet
        {4.1251, std::nullopt},
        {4.0 + 1.0 / 24, std::nullopt},  // on neither grid
        {4.0 + 1.0 / 48, std::nullopt},
    };
    for (const auto& test : cases) {
        const Take take({note(test.start, 0.5, 60)});
        EXPECT_EQ(take.onsets().links.front().pin, test.pin) << test.start;
    }
}

TEST(OnsetPreparation, TrustsAPinAsFarAsMoreNotesSitOnTheGridThanChanceWouldPut) {
    constexpr double kTick = 1.0 / 480;
    const auto pinCosts = [](const std::vector<double>& starts) {
        const Take take(mapped(starts, [](double start) { return note(start, 0.3, 60); }));
        return take.onsets().softPins[1];  // of the selected notes
    };
    // At 480 ticks to the beat, one start in 40 lands on a grid point by chance.
    const std::optional<SoftPinCosts> mostly = pinCosts({4.0, 4.5, 5.0, 5.5 + 37 * kTick});
    const std::optional<SoftPinCosts> seldom = pinCosts({4.0 + 37 * kTick, 4.5 + 41 * kTick, 5.0, 5.5 + 13 * kTick});
    ASSERT_TRUE(mostly && seldom);
    EXPECT_LT(mostly->keep, mostly->unpin);
    EXPECT_LT(mostly->keep, seldom->keep);
    EXPECT_GT(mostly->unpin, seldom->unpin);
    // Pins beyond doubt: every note on the grid, or the others off any lattice that a recording would have.
    EXPECT_FALSE(pinCosts({4.0, 4.5, 5.0, 5.5}));
    EXPECT_FALSE(pinCosts({4.0, 4.5, 5.0, 5.51317}));
}

}  // namespace
}  // namespace rilvo::quantize
