/*
 * Checks the conversion of bar, beat, division and tick numbers into ticks from the region start,
 * and the tempo and signature lists given to the engine. The start of a bar depends on the
 * signature in force at each earlier bar start; beats, divisions and ticks are then added to it.
 * Results beyond the supported range come back empty instead of wrapping around. Bar starts are
 * also compared with a plain walk that counts one bar at a time.
 */
#include "engine/daw/logic_time_map.hpp"

#include <cstdint>
#include <optional>
#include <vector>

#include <gmock/gmock.h>

namespace rilvo {
namespace {

using testing::ElementsAre;
using Sig = LogicTimeMap::Sig;

// With an origin of 3, a bar number and its distance from the origin differ, so mixing them up
// shows in the results: bar 4 is one bar after the origin.
constexpr std::int64_t kOrigin = 3;

LogicTimeMap withSignatures(std::vector<Sig> sigs) {
    // Division 240 makes a whole note 16 * 240 = 3840 ticks, the figure behind the expected
    // values.
    return LogicTimeMap(
        {.division = 240, .originBar = kOrigin, .regionStart = 0, .sigs = std::move(sigs), .tempo = {{0, 120.0}}});
}

/// Bar by bar, as a musician counts them.
std::optional<Tick> walkedBarStart(const std::vector<Sig>& sigs, std::int64_t barsAfterOrigin) {
    // Scans the whole list and keeps the last match, because list order decides and not tick
    // order. If no signature has started yet, the first one listed applies.
    const auto inForce = [&](Tick tick) {
        const Sig* found = &sigs.front();
        for (const Sig& sig : sigs) {
            if (sig.tick <= tick) found = &sig;
        }
        return *found;
    };
    Tick start = 0;
    for (std::int64_t bar = 0; bar < barsAfterOrigin; ++bar) {
        // Looked up once, at the bar start, so a change inside the bar waits for the next one.
        const Sig sig = inForce(start);
        // A numerator or denominator below 2 counts as 1, which also rules out division by zero.
        // The remainder is dropped: 5/7 gives beats of 548 ticks and bars of 2740.
        start += (sig.num >= 2 ? sig.num : 1) * (3840 / (sig.den >= 2 ? sig.den : 1));
    }
    return start;
}

TEST(LogicTimeMap, CountsBeatsAndBarsOfEverySignature) {
    struct Case {
        std::int64_t num, den;
        Tick beat;
    };
    for (const auto [num, den, beat] :
         {Case{4, 4, 960}, Case{4, 0, 3840}, Case{4, 1, 3840}, Case{2, 3, 1280}, Case{5, 7, 548}, Case{7, 8, 480},
          Case{0, 4, 960}, Case{1, 4, 960}, Case{3, 8192, 0}}) {
        SCOPED_TRACE(testing::Message() << num << "/" << den);
        const LogicTimeMap map = withSignatures({{0, num, den}});
        // Beat 2 of the origin bar lies one beat after tick 0, so its tick is the beat length. For
        // 3/8192 that is 0, since 3840 / 8192 rounds down.
        EXPECT_EQ(map.tick({kOrigin, 2, 1, 1}), beat);
        EXPECT_EQ(map.barStart(kOrigin + 1), (num >= 2 ? num : 1) * beat);
    }
}

TEST(LogicTimeMap, KnowsBarsFromTheOriginToTheHundredThousandth) {
    const LogicTimeMap map = withSignatures({{0, 4, 4}});
    EXPECT_EQ(map.barStart(kOrigin), 0);
    EXPECT_EQ(map.barStart(kOrigin + 99999), 99999 * 3840);
    EXPECT_EQ(map.barStart(kOrigin + 100000), std::nullopt);
    EXPECT_EQ(map.barStart(kOrigin - 1), std::nullopt);
    // The extreme bar numbers must not wrap around into the valid range when the origin is
    // subtracted.
    EXPECT_EQ(map.barStart(INT64_MIN), std::nullopt);
    EXPECT_EQ(map.barStart(INT64_MAX), std::nullopt);
}

TEST(LogicTimeMap, ChangesTheBarLengthAtTheFirstBarStartInANewSignature) {
    EXPECT_EQ(withSignatures({{0, 4, 4}, {3840, 3, 4}}).barStart(kOrigin + 2), 6720);
    // A signature that starts inside a bar counts from the next bar start.
    EXPECT_EQ(withSignatures({{0, 4, 4}, {1000, 3, 4}}).barStart(kOrigin + 2), 3840 + 2880);
    // The last one listed among those that have started is in force, wherever it starts.
    EXPECT_EQ(withSignatures({{0, 4, 4}, {7680, 3, 4}, {3840, 2, 4}}).barStart(kOrigin + 4), 3840 + 3 * 1920);
    // The 3/4 listed first has not started at tick 0, so 2/4 sets the first bar.
    EXPECT_EQ(withSignatures({{5000, 3, 4}, {0, 2, 4}}).barStart(kOrigin + 1), 1920);
}

TEST(LogicTimeMap, FindsTheBarStartsOfAWalkThroughEveryBar) {
    // The lists are partly unsorted, repeat ticks or start away from tick 0. In the third, 2/4 is
    // the last listed of those begun, giving bars of 1920 ticks until bar 1563 at tick 3000960.
    // From there 4/8192 gives bars of no length, so later bars share that start.
    const std::vector<std::vector<Sig>> lists = {
        {{0, 4, 4}, {3840, 3, 4}, {6720, 7, 8}, {100000, 5, 4}, {100000, 6, 8}, {400000, 1, 2}},
        {{0, 3, 4}, {1, 4, 4}, {2, 5, 4}, {20000, 4, 0}, {10000, 2, 2}},
        {{500, 3, 4}, {0, 4, 4}, {-100, 2, 4}, {3000000, 4, 8192}},
        {{0, 12, 16}, {1000000, 9, 8}, {1000000, 3, 4}, {999999, 2, 4}},
    };
    for (const std::vector<Sig>& sigs : lists) {
        const LogicTimeMap map = withSignatures(sigs);
        for (const std::int64_t bar : {0, 1, 2, 3, 5, 17, 99, 250, 1001, 4096, 99999}) {
            // The address difference is the index of the list, which works because sigs refers
            // into lists and is not a copy.
            SCOPED_TRACE(testing::Message() << "bar " << bar << " of list " << &sigs - lists.data());
            EXPECT_EQ(map.barStart(kOrigin + bar), walkedBarStart(sigs, bar));
        }
    }
}

TEST(LogicTimeMap, TurnsPositionsAndLengthsIntoTicks) {
    const LogicTimeMap map = LogicTimeMap::simple({.originBar = 1, .num = 4, .den = 4, .division = 240, .bpm = 120.0});
    EXPECT_EQ(map.tick({1, 1, 1, 1}), 0);
    EXPECT_EQ(map.tick({1, 2, 1, 1}), 960);
    EXPECT_EQ(map.tick({1, 1, 2, 1}), 240);
    EXPECT_EQ(map.tick({1, 1, 1, 2}), 1);
    EXPECT_EQ(map.tick({2, 1, 1, 1}), 3840);
    // Beat 0 is one beat before the bar and may fall below tick 0, but a bar before the origin has
    // no start to count from.
    EXPECT_EQ(map.tick({1, 0, 1, 1}), -960);
    EXPECT_EQ(map.tick({0, 1, 1, 1}), std::nullopt);
    // Length fields count from 0, so nothing is subtracted as it is for positions.
    EXPECT_EQ(map.length({1, 2, 3, 4}, 0), 3840 + 1920 + 720 + 4);
    EXPECT_EQ(map.length({0, 0, 0, -5}, 0), -5);
    const LogicTimeMap changing = withSignatures({{0, 4, 4}, {3840, 6, 8}});
    EXPECT_EQ(changing.tick({kOrigin + 1, 2, 1, 1}), 3840 + 480);
    // The second argument is the tick where the length begins, and it picks the signature: 3839 is
    // still in 4/4, while 3840 is in 6/8 with bars of 6 * 480 = 2880.
    EXPECT_EQ(changing.length({1, 1, 0, 0}, 3839), 3840 + 960);
    EXPECT_EQ(changing.length({1, 1, 0, 0}, 3840), 2880 + 480);
}

TEST(LogicTimeMap, GivesNoTicksBeyondTheLimit) {
    const LogicTimeMap map = LogicTimeMap::simple({.originBar = 1, .num = 4, .den = 4, .division = 240, .bpm = 120.0});
    EXPECT_EQ(map.tick({1, INT64_MAX, 1, 1}), std::nullopt);
    EXPECT_EQ(map.tick({1, INT64_MIN, 1, 1}), std::nullopt);
    EXPECT_EQ(map.tick({1, 1, INT64_MAX / 240, 1}), std::nullopt);
    EXPECT_EQ(map.tick({1, 1, 1, INT64_MIN}), std::nullopt);
    EXPECT_EQ(map.tick({1, 1, 1, 1'000'000'000'000'000}), 999'999'999'999'999);
    // Refused although the position would come to exactly 10^15, whereas a length of -10^15 is
    // accepted below.
    EXPECT_EQ(map.tick({1, 1, 1, 1'000'000'000'000'001}), std::nullopt);
    EXPECT_EQ(map.tick({2, 1, 1, 1'000'000'000'000'000}), std::nullopt);
    EXPECT_EQ(map.length({INT64_MAX, 0, 0, 0}, 0), std::nullopt);
    EXPECT_EQ(map.length({0, 0, 0, INT64_MAX}, 0), std::nullopt);
    EXPECT_EQ(map.length({0, 0, 0, -1'000'000'000'000'000}, 0), -1'000'000'000'000'000);
    EXPECT_EQ(withSignatures({{0, INT64_MAX, 4}}).barStart(kOrigin + 1), std::nullopt);
    // One bar is 960 * 10^12 ticks, just under 10^15. The 2000 bars would still fit in 64 bits, so
    // it is the limit that refuses them and not an overflow.
    EXPECT_EQ(withSignatures({{0, 1'000'000'000'000, 4}}).barStart(kOrigin + 2000), std::nullopt);
}

TEST(LogicTimeMap, CountsTheRegionStartFromBarOne) {
    const auto regionAt = [](std::int64_t originBar, Tick regionStart) {
        return LogicTimeMap({.division = 240,
                             .originBar = originBar,
                             .regionStart = regionStart,
                             .sigs = {{0, 4, 4}, {0, 3, 4}},
                             .tempo = {{0, 90.0}}})
            .regionStartAbsolute();
    };
    // The four bars before bar 5 are counted in the first signature listed, 4/4, though 3/4 is
    // listed later for the same tick. An origin of 1 or less adds no bars.
    EXPECT_EQ(regionAt(5, 240), 4 * 3840 + 240);
    EXPECT_EQ(regionAt(1, 240), 240);
    EXPECT_EQ(regionAt(0, 240), 240);
    EXPECT_EQ(regionAt(INT64_MIN, -7), -7);
    EXPECT_EQ(regionAt(INT64_MAX, 0), std::nullopt);
}

TEST(LogicTimeMap, GivesTheEngineItsTempoAndSignaturesInQuarterNotes) {
    const LogicTimeMap map({.division = 240,
                            .originBar = 1,
                            .regionStart = 0,
                            .sigs = {{100, 3, 4}, {1440, 6, 8}},
                            .tempo = {{-50, 100.0}, {480, 140.5}}});
    // Ticks are divided by 960, so 480 becomes 0.5 and 1440 becomes 1.5. The first entry of each
    // list comes out at 0.0, whether it stood at -50 or at 100.
    EXPECT_THAT(map.coreTempo(), ElementsAre(RVTempo{0.0, 100.0}, RVTempo{0.5, 140.5}));
    EXPECT_THAT(map.coreTimesig(), ElementsAre(RVTimeSig{0.0, 3, 4}, RVTimeSig{1.5, 6, 8}));
    EXPECT_TRUE(map.hasChanges());
    EXPECT_FALSE(
        LogicTimeMap::simple({.originBar = 1, .num = 4, .den = 4, .division = 240, .bpm = 120.0}).hasChanges());
    EXPECT_EQ(LogicTimeMap::coreOffset(), 0);
}

}  // namespace
}  // namespace rilvo
