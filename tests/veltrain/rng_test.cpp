#include "veltrain/rng.hpp"

#include <gmock/gmock.h>

namespace rilvo::veltrain {
namespace {

// The expected values were worked out by hand from the published definition of SplitMix64: add the golden-ratio
// increment to the state, then mix it with two xor-shift-multiplies and a last xor-shift.

/// The top 53 bits of an output as a fraction of 2 to the 53.
constexpr double unitOf(std::uint64_t output) {
    return static_cast<double>(output >> 11) / 9007199254740992.0;
}

/// One step before the state 0, whose mixed value is 0.
constexpr std::uint64_t kBeforeZero = 0 - RVRandom::kIncrement;

TEST(VRng, DrawsThePublishedSequence) {
    VRng rng(0);
    EXPECT_EQ(rng.next(), 0xE220A8397B1DCDAF);
    EXPECT_EQ(rng.next(), 0x6E789E6AA1B965F4);
    EXPECT_EQ(rng.next(), 0x06C45D188009454F);
    EXPECT_EQ(rng.state, 3 * RVRandom::kIncrement);
}

TEST(VRng, SpreadsASeedOverTheState) {
    EXPECT_EQ(VRng::fromSeed(0).state, 0xD1B54A32D192ED03);
    EXPECT_EQ(VRng::fromSeed(7).state, 0x82311E20AA9B8990);
    EXPECT_EQ(VRng::fromSeed(-1).state, 0xB07DCC7451276EE8);
    VRng seven = VRng::fromSeed(7);
    EXPECT_EQ(seven.next(), 0xFC21F96C0210F277);
    EXPECT_EQ(seven.next(), 0x23BB65648644C121);
}

TEST(VRng, ShapesEachDrawFromOneStep) {
    // From 12345 the next three outputs are 0x22118258A9D111A0, 0x346EDCE5F713F8ED and 0x1E9A57BC80E6721D, which
    // leave 2, 0 and 0 divided by 3.
    VRng rng(12345);
    EXPECT_EQ(rng.unit(), unitOf(0x22118258A9D111A0));
    EXPECT_EQ(rng.between(-1, 1), -1);
    EXPECT_EQ(rng.between(5, 5), 5);
    EXPECT_EQ(rng.state, 12345 + 3 * RVRandom::kIncrement);

    VRng again(12345);
    EXPECT_EQ(again.range(10.0, 20.0), 10.0 + 10.0 * unitOf(0x22118258A9D111A0));
    EXPECT_EQ(again.range(1.0, -1.0), 1.0 + -2.0 * unitOf(0x346EDCE5F713F8ED));
}

TEST(VRng, ACopyReplaysTheSequence) {
    VRng rng = VRng::fromSeed(42);
    rng.next();
    VRng copy = rng;
    EXPECT_EQ(copy.next(), rng.next());
    EXPECT_EQ(copy.gauss(), rng.gauss());
}

TEST(VRng, GaussTakesTwoStepsAndNeverTheLogarithmOfZero) {
    // The first unit is exactly 0 and counts as 1e-12; the second is that of the output 0xE220A8397B1DCDAF.
    VRng rng(kBeforeZero);
    const double angle = unitOf(0xE220A8397B1DCDAF);
    EXPECT_EQ(angle, 0.8833108082136426);
    EXPECT_NEAR(rng.gauss(), 5.5237189295100295, 1e-12);
    EXPECT_EQ(rng.state, RVRandom::kIncrement);
}

TEST(VRngDeathTest, StopsOnBoundsThatHoldNoValue) {
    VRng rng(0);
    EXPECT_DEATH(rng.between(3, 2), "");
    EXPECT_DEATH(rng.between(std::numeric_limits<std::int64_t>::min(), 0), "");
    EXPECT_DEATH(rng.below(0), "");
    EXPECT_EQ(rng.between(std::numeric_limits<std::int64_t>::max() - 1, std::numeric_limits<std::int64_t>::max()),
              std::numeric_limits<std::int64_t>::max() - 1 + static_cast<std::int64_t>(0xE220A8397B1DCDAF % 2));
}

}  // namespace
}  // namespace rilvo::veltrain
