/*
 * Fixes the meaning of steps, which the planner tests rely on when they replay a plan. A step
 * changes a note if one of its terms matches, and it sees the note as earlier steps left it.
 * rvSimulateFull keeps the velocities given, while rvSimulate returns only start and length.
 */
#include "engine/planning/simulation.hpp"

#include <vector>

#include <gmock/gmock.h>

#include "engine/model/grouping.hpp"

namespace rilvo {
namespace {

using testing::ElementsAre;

// Its optional fields stay unset, so it tests nothing but the start.
constexpr RVTerm kEverything{.lo = -10'000, .hi = 10'000};

// Runs a single note through the steps, so no other note can influence the result.
RVSimNote after(const RVSimNote& note, const std::vector<RVStep>& steps) {
    return rvSimulateFull(std::vector{note}, steps).front();
}

TEST(Simulation, ATermCatchesUpToTheEndOfItsLastTickAndOnlyWhatPassesEveryTest) {
    const RVTerm term{.lo = 480, .hi = 480, .pitch = 60, .lenLo = 239, .lenHi = 241, .vel = 90};
    const struct {
        RVSimNote note;
        bool caught;
    } cases[] = {
        {{480.0, 239.0, 60, 90}, true},  {{480.99, 241.99, 60, 90}, true}, {{479.99, 240.0, 60, 90}, false},
        {{481.0, 240.0, 60, 90}, false}, {{480.0, 238.99, 60, 90}, false}, {{480.0, 242.0, 60, 90}, false},
        {{480.0, 240.0, 61, 90}, false}, {{480.0, 240.0, 60, 91}, false},
    };
    for (const auto& [note, caught] : cases) {
        // None of the notes starts with velocity 1, so a 1 afterwards shows that the term matched.
        // The bounds are whole ticks: 480.99 and length 241.99 still match, 481.0 and 242.0 do
        // not.
        EXPECT_EQ(after(note, {{.terms = {term}, .vel = RVOp::fixed(1)}}).vel == 1, caught)
            << note.pos << " " << note.len;
    }
}

TEST(Simulation, HalfALengthWindowTestsNothing) {
    // Either bound, if it were tested alone, would reject the length 100.
    for (const RVTerm& term : {RVTerm{.lo = 0, .hi = 0, .lenLo = 500}, RVTerm{.lo = 0, .hi = 0, .lenHi = 5}}) {
        EXPECT_EQ(after({0.0, 100.0, 60}, {{.terms = {term}, .pos = RVOp::add(1)}}).pos, 1.0);
    }
}

TEST(Simulation, RoundingFloorsAndKeepsTheFractionOfATick) {
    // -10.5 lies in tick -11, which floors to -120, and the fraction 0.5 is put back to give
    // -119.5. A fixed value drops the fraction, while adding keeps it.
    const struct {
        RVOp op;
        double before;
        double after;
    } cases[] = {
        {RVOp::round(0, 120), 100.25, 0.25},  {RVOp::round(0, 120), -10.5, -119.5},
        {RVOp::round(60, 120), 179.0, 120.0}, {RVOp::round(60, 120), 180.0, 240.0},
        {RVOp::fixed(7), 100.25, 7.0},        {RVOp::add(-7), 100.25, 93.25},
    };
    for (const auto& each : cases) {
        const RVSimNote note = after({each.before, each.before, 60}, {{{kEverything}, each.op, each.op}});
        EXPECT_EQ(note.pos, each.after);
        EXPECT_EQ(note.len, each.after);
    }
}

TEST(Simulation, ClampsOnlyTheVelocitiesThatItRewrites) {
    // Rounding leaves a velocity as it is: 130 stays 130, neither rounded to 128 nor clamped to
    // 127. Adding -1 gives 129, which is clamped.
    const std::vector ops{RVOp::fixed(-10), RVOp::fixed(140), RVOp::add(-200), RVOp::add(-1), RVOp::round(0, 8)};
    const auto velocityAfter = [](const RVOp& op) {
        return after({0.0, 1.0, 60, 130}, {{.terms = {kEverything}, .vel = op}}).vel;
    };
    EXPECT_THAT(mapped(ops, velocityAfter), ElementsAre(0, 127, 0, 127, 130));
}

TEST(Simulation, AStepChangesANoteOnceAndOnlyLaterStepsSeeTheChange) {
    // The first step looks for 110 while the note is still at 100. Both terms of the second step
    // match, yet the note moves by 10 once, not twice. A step without terms matches nothing.
    const std::vector<RVStep> steps{
        {.terms = {{.lo = 110, .hi = 110}}, .len = RVOp::add(1000)},
        {.terms = {{.lo = 100, .hi = 100}, {.lo = 90, .hi = 120}}, .pos = RVOp::add(10)},
        {.terms = {}, .pos = RVOp::add(1000)},
        {.terms = {{.lo = 110, .hi = 110}}, .len = RVOp::add(5)},
    };
    const RVSimNote note = after({100.0, 50.0, 60}, steps);
    EXPECT_EQ(note.pos, 110.0);
    EXPECT_EQ(note.len, 55.0);
}

TEST(Simulation, AWideWindowCatchesNotesBeyondTheNarrowOnesInsideIt) {
    const std::vector<RVStep> steps{
        {.terms = {{.lo = 20, .hi = 21}, {.lo = 30, .hi = 31}, {.lo = 60, .hi = 61}}, .len = RVOp::add(1)},
        {.terms = {{.lo = 10, .hi = 50}}, .len = RVOp::add(10)},
        {.terms = {{.lo = 0, .hi = 100}}, .len = RVOp::add(100)},
    };
    // At 40 the window with the nearest lower start, 30 to 31, misses, and the wider 10 to 50 must
    // still be found. The three lengths 1, 10 and 100 show which steps matched: 111 at 30 means
    // every one.
    const auto lengthAt = [&](double pos) { return after({pos, 0.0, 60}, steps).len; };
    EXPECT_THAT(mapped(std::vector{-1.0, 30.0, 40.0, 60.0, 70.0, 101.0}, lengthAt),
                ElementsAre(0, 111, 110, 101, 100, 0));
}

TEST(Simulation, TheTimingOnlyFormStartsEveryNoteAtVelocity64) {
    // Both notes start at 64 in place of 1 and 74. The first rises to 74 and so matches the second
    // step; the other stays at 64 and does not, although it was given 74.
    const std::vector<RVSimNote> notes{{0.0, 10.0, 60, 1}, {0.0, 10.0, 61, 74}};
    const std::vector<RVStep> steps{{.terms = {{.lo = 0, .hi = 0, .pitch = 60}}, .vel = RVOp::add(10)},
                                    {.terms = {{.lo = 0, .hi = 0, .vel = 74}}, .pos = RVOp::fixed(5)}};
    EXPECT_THAT(rvSimulate(notes, steps), ElementsAre(testing::FieldsAre(5.0, 10.0), testing::FieldsAre(0.0, 10.0)));
}

}  // namespace
}  // namespace rilvo
