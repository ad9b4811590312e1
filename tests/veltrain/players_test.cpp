/*
 * Checks the velocities that the built-in instances start from and aim at: the reference is the
 * score's contour shifted by one offset, which puts the melody's mean where it was played, and
 * step input is flat.
 */
#include "veltrain/players.hpp"

#include <cmath>
#include <vector>

#include <gmock/gmock.h>

namespace rilvo::veltrain {
namespace {

// `notes` are indices into `values`. An empty span would give 0 / 0, not a number, which is why
// the melody is checked before the call.
double meanOver(IndexSpan notes, const auto& values) {
    double sum = 0.0;
    for (const std::size_t note : notes) sum += static_cast<double>(values[note]);
    return sum / static_cast<double>(notes.size());
}

TEST(Players, AimAtTheScoreWhereTheMelodyWasPlayed) {
    for (const VInstance& instance : vInstances(/*test=*/true)) {
        const std::vector<double> reference = instance.reference();
        const Velocities played = instance.input();
        ASSERT_EQ(reference.size(), instance.sc.notes.size());
        ASSERT_EQ(played.size(), instance.sc.notes.size());
        // The score's contour, lead notes and accompaniment alike, moved as a whole.
        for (std::size_t note = 0; note < reference.size(); ++note) {
            EXPECT_NEAR(reference[note] - instance.sc.notes[note].target, instance.melodyOffset, 1e-9);
        }
        const Indices melody = instance.sc.melody();
        ASSERT_FALSE(melody.empty()) << instance.sc.family;
        EXPECT_NEAR(meanOver(melody, reference), meanOver(melody, played), 1e-9) << instance.sc.family;
    }
}

// A multiple of five counts as round: 85 passes, 87 leaves 2.
TEST(Players, StepInputGivesEveryNoteOneRoundVelocity) {
    for (const VInstance& instance : vInstances(/*test=*/false)) {
        if (instance.profile != VProfile::step) continue;
        const Velocities played = instance.input();
        // Comparing with the first note needs at least one note in the instance.
        EXPECT_THAT(played, testing::Each(played.front()));
        EXPECT_EQ(played.front() % 5, 0);
    }
}

}  // namespace
}  // namespace rilvo::veltrain
