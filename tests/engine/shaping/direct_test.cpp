/*
 * Checks what a musician gets from rvComputeDirect: the final notes, the count of moved ones and
 * the message that sums them up. Small takes go through it with chosen settings, and the results
 * are compared with fixed texts, with the input or with a second run. `kEverything` turns on all
 * the shaping at once and serves as the hardest setting for the selection, repeatability and limit
 * tests.
 */
#include "engine/shaping/direct.hpp"

#include <gmock/gmock.h>

#include "engine/model/limits.hpp"
#include "tests/support/performance.hpp"

namespace rilvo {
namespace {

using test::note;

// The strength, humanize and velocity values appear word for word in an expected message below, so
// the two must change together.
constexpr RVDirectSettings kEverything{.mode = RVMode::full, .strength = 70, .humanize = 50, .velocity = 50};

TEST(Direct, TellsTheMusicianWhatHappened) {
    const std::vector<RVNote> exact{note(1920, 240, 60)};
    // The last note is on the grid already, so plain quantizing moves 3 of 4. With everything on,
    // it counts as changed too. The grids are not listed in playing order: 1/16 precedes 1/8
    // although it is played later.
    const std::vector<RVNote> sloppy{note(1925, 230, 60), note(2155, 110, 62), note(2283, 110, 64),
                                     note(2400, 480, 65)};
    const struct {
        std::vector<RVNote> notes;
        RVDirectSettings settings;
        const char* message;
    } cases[] = {
        {{}, {}, "No notes selected."},
        {exact, {}, "1 note – already on the grid"},
        {exact, {.strength = 120}, "1 note – already on the grid"},
        {exact, {.velocity = 50}, "1 note – nothing to change (starts · velocity 50%)"},
        {sloppy, {.strength = -5}, "4 notes – nothing to change (starts · strength -5%)"},
        {sloppy, {}, "3 of 4 notes · starts · 1/4 + 1/16 + 1/8"},
        {sloppy, kEverything,
         "4 of 4 notes · starts + lengths · strength 70% · humanize 50% · velocity 50% · 1/4 + 1/16 + 1/8"},
    };
    for (const auto& test : cases) EXPECT_EQ(rvComputeDirect(test.notes, {}, {}, test.settings).message, test.message);
}

TEST(Direct, LeavesATakeWithoutSelectionAsItIs) {
    std::vector<RVNote> notes = test::perform(test::melody({240, 120, 120, 480}, 2), {.spread = 20}, 4);
    for (RVNote& unselected : notes) unselected.sel = false;
    const RVDirectResult result = rvComputeDirect(notes, {}, {}, kEverything);
    // Whole notes are compared, so lengths and velocities must survive as well as starts.
    EXPECT_EQ(result.final, notes);
    EXPECT_EQ(result.selected, 0);
    EXPECT_EQ(result.moved, 0);
    EXPECT_EQ(result.grids, "");
    EXPECT_EQ(result.message, "No notes selected.");
}

TEST(Direct, CountsANoteMovedWhenOnlyItsVelocityChanged) {
    // On the grid and entered at one velocity: only the velocity model has anything to do.
    const std::vector<RVNote> entered = test::melody({240, 240, 480}, 4);
    const RVDirectResult result = rvComputeDirect(entered, {}, {}, {.velocity = 100});
    EXPECT_EQ(test::startsOf(result.final), test::startsOf(entered));
    const auto louderOrSofter =
        std::count_if(result.final.begin(), result.final.end(), [](const RVNote& note) { return note.vel != 80; });
    // Without a changed velocity the comparisons below would prove nothing.
    ASSERT_GT(louderOrSofter, 0);
    EXPECT_EQ(result.moved, louderOrSofter);
    EXPECT_EQ(result.message, std::to_string(louderOrSofter) + " of 12 notes · starts · velocity 100% · 1/4 + 1/8");
}

TEST(Direct, TouchesOnlyTheSelectionAndShapesVelocitiesOnTheGrid) {
    std::vector<RVNote> notes = test::perform(test::melody({240, 120, 120, 480}, 8), {}, 1);
    for (std::size_t index = 0; index < notes.size(); ++index) notes[index].sel = index % 3 != 0;
    const RVDirectResult humanized = rvComputeDirect(notes, {}, {}, kEverything);
    const RVDirectResult exact = rvComputeDirect(notes, {}, {}, {.mode = RVMode::full, .velocity = 50});
    // The starts must differ between the two runs, or the equal velocities checked below would not
    // show that velocity ignores humanized timing.
    EXPECT_NE(test::startsOf(humanized.final), test::startsOf(exact.final));
    // Humanizing has to give the same result for the same input.
    const RVDirectResult again = rvComputeDirect(notes, {}, {}, kEverything);
    EXPECT_EQ(again.final, humanized.final);
    EXPECT_EQ(again.message, humanized.message);
    for (std::size_t index = 0; index < notes.size(); ++index) {
        EXPECT_EQ(humanized.final[index].vel, exact.final[index].vel);
        EXPECT_TRUE(notes[index].sel || humanized.final[index] == notes[index]) << index;
    }
}

TEST(Direct, CopesWithAnySignatureTempoAndNoteWithinTheLimits) {
    constexpr std::int64_t kMost = kValueLimit.bound;
    std::vector<RVNote> notes = test::perform(test::melody({240, 120, 120, 960}, 3), {}, 1);
    // Position, length, pitch and velocity go to both extremes, in selected notes, so their
    // velocities have to be brought into range.
    notes.insert(notes.end(),
                 {note(kMost, kMost, kMost, kMost), note(-kMost, -kMost, -kMost, -kMost), note(0, kMost, 0, 0)});
    for (const std::int64_t num : {-1'000'000, 0, 1, 6, 1'000'000}) {
        // A whole note has 1920 ticks, so from 1921 on the signature's unit is shorter than one
        // tick.
        for (const std::int64_t den : {-8, 0, 1, 8, 961, 1921, 1'000'000}) {
            for (const double bpm : {-1e9, 0.0, 1e9}) {
                const RVDirectResult result = rvComputeDirect(notes, {{{0, bpm}}}, {{{0, num, den}}}, kEverything);
                // Beyond returning at all, each of the 105 combinations must leave every velocity
                // within 1 to 127; positions are not checked.
                EXPECT_THAT(result.final, testing::Each(testing::Field(
                                              &RVNote::vel, testing::AllOf(testing::Ge(1), testing::Le(127)))));
            }
        }
    }
}

}  // namespace
}  // namespace rilvo
