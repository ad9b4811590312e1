/*
 * Checks how notes with target starts and lengths become steps, in what order these run and how
 * narrow their filters are. The order matters because a note that has landed can look like one
 * still waiting to move, and a later filter would then catch both. The final test plays random
 * takes slightly off their ticks, replays the plan and looks for notes that missed their target or
 * were changed by mistake.
 */
#include "engine/planning/step_planner.hpp"

#include <cmath>
#include <vector>

#include <gmock/gmock.h>

#include "engine/planning/simulation.hpp"
#include "tests/engine/planning/step_text.hpp"
#include "veltrain/rng.hpp"

namespace rilvo {
namespace {

using testing::ElementsAre;
using Notes = std::vector<RVPlanNote>;

// The target length equals the length, so such a note asks for a new start and nothing else.
RVPlanNote moving(Tick pos, Tick tpos, Tick len = 100, std::int64_t pitch = 60) {
    return {.pos = pos, .len = len, .pitch = pitch, .tpos = tpos, .tlen = len};
}

TEST(StepPlanner, OrdersAndJoinsItsSteps) {
    // A filter reaches one tick to either side of the note it is meant for. The note at 102 is
    // found by 101 to 103, so it has to leave before another lands on 101. At 103 the window is
    // 102 to 104, and with length 103 the length window is 102 to 104, so in both cases the
    // landing note at 101 with length 100 is missed and the order is free.
    const struct {
        const char* what;
        Notes notes;
        test::Texts steps;
    } cases[] = {
        {"no notes", {}, {}},
        {"only near misses", {{481, 101, 60, 480, 100}}, {}},
        {"members in playing order", {moving(950, 960), moving(470, 480)}, {"pos round(245,480) on 1 0"}},
        {"the same members share a step", {{90, 50, 60, 101, 77}}, {"pos fixed(101) len fixed(77) on 0"}},
        {"other lengths go first",
         {{90, 50, 60, 101, 77}, moving(95, 101)},
         {"len fixed(77) on 0", "pos fixed(101) on 0 1"}},
        {"a note makes room before a look-alike lands on it",
         {moving(90, 101), moving(102, 203)},
         {"pos fixed(203) on 1", "pos fixed(101) on 0"}},
        {"landing two ticks away does no harm",
         {moving(90, 101), moving(103, 203)},
         {"pos fixed(101) on 0", "pos fixed(203) on 1"}},
        {"nor does landing with another length",
         {moving(90, 101), moving(102, 203, 103)},
         {"pos fixed(101) on 0", "pos fixed(203) on 1"}},
        {"groups in conflict come last, and are not dropped",
         {moving(100, 201), moving(102, 303, 102), moving(500, 507)},
         {"pos fixed(507) on 2", "pos fixed(201) on 0", "pos fixed(303) on 1"}},
        {"a landing with a new length can start a conflict",
         {{90, 50, 60, 101, 77}, moving(101, 203, 77), moving(500, 507)},
         {"pos fixed(101) len fixed(77) on 0", "pos fixed(507) on 2", "pos fixed(203) on 1"}},
    };
    for (const auto& each : cases) EXPECT_EQ(test::outlineOf(rvMakePlan(each.notes)), each.steps) << each.what;
}

TEST(StepPlanner, TestsTheLengthOnlyWhileAnOutsiderIsInTheWindow) {
    const RVTerm plain{.lo = 469, .hi = 471, .pitch = 60};
    const RVTerm withLength{.lo = 469, .hi = 471, .pitch = 60, .lenLo = 99, .lenHi = 101};
    // A note at 472 may be played at 471.5, which lies in tick 471 and inside the window; one at
    // 473 cannot come that near. A landed note sits in its target tick, so 472 is then far enough
    // away.
    const struct {
        const char* what;
        RVPlanNote other;
        RVTerm term;
    } cases[] = {
        {"a double shares the term", moving(470, 480), plain},
        {"two ticks away", moving(472, 472, 200), withLength},
        {"three ticks away", moving(473, 473, 200), plain},
        {"another pitch", moving(470, 470, 200, 61), plain},
        {"moved away", moving(470, 601, 200), plain},
        {"landed one tick away", moving(400, 471, 200), withLength},
        {"landed two ticks away", moving(400, 472, 200), plain},
    };
    for (const auto& each : cases) {
        // The last step is the move from 470 to 480. Fixed targets such as 601 and 471 come before
        // it, so its filter has to reckon with the other note's new place.
        EXPECT_THAT(rvMakePlan(Notes{moving(470, 480), each.other}).back().terms, ElementsAre(each.term)) << each.what;
    }
}

TEST(StepPlanner, CutsLargeGroupsAndThenChangesLengthsInStepsOfTheirOwn) {
    Notes notes;
    // With the same start change and length change for 400 notes, one step carries both.
    for (Tick beat = 0; beat < 400; ++beat) notes.push_back({beat * 480 - 10, 50, 60, beat * 480, 77});
    EXPECT_EQ(rvMakePlan(notes).size(), 1U);

    // The 401st note exceeds what one step takes. It starts before all others, so it leads the
    // first part and pushes note 399 into a second part of its own.
    notes.push_back({-490, 50, 60, -480, 77});
    const auto shapeOf = [](const RVStep& step) {
        // The last index shows where a group was cut: 398 ends the full part and 399 is the rest.
        return std::tuple{step.pos.has_value(), step.len.has_value(), step.terms.size(), step.idx.back()};
    };
    using testing::FieldsAre;
    EXPECT_THAT(mapped(rvMakePlan(notes), shapeOf),
                ElementsAre(FieldsAre(false, true, 400, 398), FieldsAre(false, true, 1, 399),
                            FieldsAre(true, false, 400, 398), FieldsAre(true, false, 1, 399)));
}

/// No two neighbours share a pitch, so filters can tell all notes apart. Some targets lie on no grid.
Notes randomTake(veltrain::VRng& rng, std::int64_t count) {
    Notes notes;
    for (std::int64_t index = 0; index < count; ++index) {
        // Two notes share each target 120 ticks apart, and one pitch returns after five notes, so
        // at least 240 ticks later. Shifts of up to 40 either way cannot bring two notes of one
        // pitch together. Adding 7 takes a target off the grids.
        const Tick tpos = index / 2 * 120 + (rng.chance(0.1) ? 7 : 0);
        const Tick pos = tpos + rng.between(-40, 40);
        const Tick len = rng.between(60, 500);
        const Tick tlen = rng.pick(std::vector{len, len / 60 * 60, len + 3});
        notes.push_back({.pos = pos, .len = len, .pitch = 60 + index % 5, .tpos = tpos, .tlen = tlen});
    }
    return notes;
}

TEST(StepPlanner, AReplayPutsEveryNoteOnItsTargetAndTouchesNoOther) {
    auto rng = veltrain::VRng::fromSeed(1);
    for (const std::int64_t count : {1, 5, 30, 200, 2000}) {
        const Notes notes = randomTake(rng, count);
        const std::vector<RVSimNote> played = mapped(notes, [&](const RVPlanNote& note) {
            // Up to half a tick either way means that the played start may floor to the tick
            // before the planned one.
            const double pos = rng.range(-0.5, 0.5) + note.pos;
            const double len = rng.range(-0.5, 0.5) + note.len;
            return RVSimNote{.pos = pos, .len = len, .pitch = note.pitch};
        });
        const std::vector<RVSimTiming> replayed = rvSimulate(played, rvMakePlan(notes));
        for (std::size_t index = 0; index < notes.size(); ++index) {
            const RVPlanNote& note = notes[index];
            // Exact comparison is right here, for a note that no step touches keeps the very same
            // double.
            const bool startLeft = replayed[index].pos == played[index].pos;
            const bool lengthLeft = replayed[index].len == played[index].len;
            // Rounding keeps the fraction of a tick, so landing means reaching the target tick,
            // not the exact value.
            const bool startLanded = note.pos != note.tpos && std::floor(replayed[index].pos) == note.tpos;
            const bool lengthLanded = note.len != note.tlen && std::floor(replayed[index].len) == note.tlen;
            // A start may be left alone if it is on its target or one tick late, but not one tick
            // early. A length may be left one tick off in either direction.
            ASSERT_TRUE(startLanded || (startLeft && (note.pos == note.tpos || note.pos == note.tpos + 1))) << index;
            ASSERT_TRUE(lengthLanded || (lengthLeft && std::abs(note.len - note.tlen) <= 1)) << index;
        }
    }
}

}  // namespace
}  // namespace rilvo
