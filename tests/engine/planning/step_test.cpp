/*
 * Checks equality and hashing of filter terms, and equality of operations. Unset and zero must
 * differ in a term, because an unset field matches any value.
 */
#include "engine/planning/step.hpp"

#include <unordered_set>

#include <gmock/gmock.h>

namespace rilvo {
namespace {

TEST(Step, ASetOfTermsKeepsOneOfEachAndTellsAnAbsentFieldFromAnyValue) {
    const RVTerm term{.lo = 479, .hi = 480, .pitch = 60, .lenLo = 99, .lenHi = 101};
    RVTerm velocityZero = term;
    velocityZero.vel = 0;
    RVTerm anyPitch = term;
    anyPitch.pitch.reset();
    RVTerm pitchZero = term;
    pitchZero.pitch = 0;
    // Seven entries hold four distinct terms, since three are repeats.
    const std::unordered_set<RVTerm> terms{term, velocityZero, term, anyPitch, pitchZero, velocityZero, anyPitch};
    EXPECT_EQ(terms.size(), 4U);
    EXPECT_NE(term, velocityZero);
    EXPECT_NE(anyPitch, pitchZero);
}

TEST(Step, OperationsAreEqualWhenTheirCaseAndPayloadAre) {
    // A rounding ignores value, here 9, and a fixed operation ignores c and g, so leftovers in
    // unused fields must not make equal operations differ.
    EXPECT_EQ(RVOp::round(5, 120), (RVOp{.kind = RVOp::Kind::round, .value = 9, .c = 5, .g = 120}));
    EXPECT_EQ(RVOp::fixed(5), (RVOp{.kind = RVOp::Kind::fixed, .value = 5, .c = 1, .g = 2}));
    EXPECT_NE(RVOp::round(5, 120), RVOp::round(5, 60));
    EXPECT_NE(RVOp::round(5, 120), RVOp::round(6, 120));
    EXPECT_NE(RVOp::fixed(5), RVOp::add(5));
    EXPECT_NE(RVOp::add(5), RVOp::add(-5));
}

}  // namespace
}  // namespace rilvo
