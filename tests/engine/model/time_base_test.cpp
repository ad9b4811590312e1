/*
 * Checks which tempo and time signature hold at a tick, with 480 ticks to the beat, and how
 * doubles become integers. Both maps take changes in stored order, so an entry holds back those
 * listed after it until its own beat is reached.
 */
#include "engine/model/time_base.hpp"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace rilvo {
namespace {

TEST(TempoMap, GivesTheTempoInForce) {
    const struct {
        const char* name;
        std::vector<RVTempo> changes;
        Tick tick;
        double bpm;
    } cases[] = {
        {"no changes", {}, 960, 120},
        {"before the first change", {{4, 100}}, 0, 120},
        {"a tick before a change", {{0, 100}, {4, 140}}, 1919, 100},
        {"on a change that rounding put a hair late", {{0, 100}, {4 + 1e-10, 140}}, 1920, 140},
        {"two on one beat", {{0, 100}, {0, 90}}, 0, 90},
        {"waits for a change listed earlier", {{0, 100}, {8, 90}, {2, 150}}, 1440, 100},
        {"and then takes effect", {{0, 100}, {8, 90}, {2, 150}}, 3840, 150},
        {"never passes a beat that is no number", {{0, 100}, {NAN, 90}, {2, 150}}, 3840, 100},
        {"as stored", {{0, 0}}, 0, 0},
    };
    for (const auto& test : cases) EXPECT_EQ(TempoMap(test.changes).bpmAt(test.tick), test.bpm) << test.name;
}

TEST(SignatureMap, ReadsAnUnsortedListInItsOwnOrder) {
    // Tick 3840 is beat 8, where both entries take effect at once. The later entry wins and
    // reports its own start, beat 2.
    const std::vector<RVTimeSig> changes{{8, 3, 4}, {2, 6, 8}};
    const SignatureMap signatures(changes);
    EXPECT_EQ(signatures.at(3839).num, 4);
    EXPECT_EQ(signatures.at(3839).start, 0);
    EXPECT_EQ(signatures.at(3840).num, 6);
    EXPECT_EQ(signatures.at(3840).start, 960);
}

TEST(Rounding, IsDefinedForEveryDouble) {
    EXPECT_EQ(roundToInt(2.5), 3);
    EXPECT_EQ(roundToInt(-2.5), -3);
    // Adding 0.5 to this value gives exactly 1.0 in a double, so floor(x + 0.5) would return 1.
    EXPECT_EQ(roundToInt(0.49999999999999994), 0);
    EXPECT_EQ(roundHalfUp(-2.5), -2.0);
    EXPECT_EQ(floorToInt(-0.5), -1);
    EXPECT_EQ(ceilToInt(-0.5), 0);
    // Casting NaN or an infinity to an integer is undefined in C++, so these need fixed results.
    EXPECT_EQ(roundToInt(NAN), 0);
    EXPECT_EQ(truncToInt(-HUGE_VAL), -9'000'000'000'000'000'000);
}

}  // namespace
}  // namespace rilvo
