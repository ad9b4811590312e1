// Worked examples that hold with any math library, where the pins of the golden files do not.
#include "suites/cases/core_case.hpp"

#include <gmock/gmock.h>

#include "engine/model/grouping.hpp"
#include "suites/cases/music_piece.hpp"
#include "suites/cases/stress_case.hpp"

namespace rilvo::suites {
namespace {

using testing::ElementsAre;
using veltrain::VRng;

TEST(CoreCase, TheMiddleHalfIsCountedInTimeOrder) {
    const Indices selectedByCount[] = {{}, {0}, {1}, {2}, {1, 2}, {2, 3}, {2, 3, 4}, {3, 4, 5}, {2, 3, 4, 5}};
    for (std::int64_t count = 0; count < std::ssize(selectedByCount); ++count) {
        // Note nth lies at position -nth, so the highest index comes first in time and counting by
        // input order would show. The notes arrive with every other one selected, so middleHalf
        // has to clear flags as well as set them.
        const auto backwards = [](std::int64_t nth) { return RVNote{-nth, 1, 60, 80, nth % 2 == 0, 0}; };
        const std::vector<RVNote> notes = middleHalf(generated(count, backwards));
        EXPECT_EQ(indicesWhere(notes.size(), [&](std::size_t index) { return notes[index].sel; }),
                  selectedByCount[count]);
    }
}

TEST(CoreCase, AShuffleDrawsOnceForEveryItemButOne) {
    VRng rng(0);
    // One generator runs through all three shuffles. Lists of no or one item must leave it
    // untouched, and five items take four draws; the state checked at the end would reveal a draw
    // too many even where the order came out right.
    EXPECT_THAT(shuffled(Indices{}, rng), ElementsAre());
    EXPECT_THAT(shuffled(allIndices(1), rng), ElementsAre(0));
    EXPECT_THAT(shuffled(allIndices(5), rng), ElementsAre(2, 3, 1, 4, 0));
    EXPECT_EQ(rng.state, 0x78DDE6E5FD29F054U);
}

TEST(CoreCase, TheStressCaseOfStateZeroIsKnown) {
    VRng rng(0);
    // The expected values depend on the number and order of draws inside stressCase, so an added
    // or moved draw can change them all.
    const CoreCase drawn = stressCase(rng, 1);
    EXPECT_EQ(drawn.name, "stress/1");
    EXPECT_EQ(drawn.mode, RVMode::full);
    EXPECT_THAT(drawn.ts, ElementsAre(RVTimeSig{0.0, 5, 8}, RVTimeSig{3.5, 5, 4}));
    EXPECT_THAT(drawn.tempo, ElementsAre(RVTempo{0.0, 43.333333}));
}

TEST(CoreCase, ThePieceOfStateZeroIsFiveBarsThatSpeedUp) {
    VRng rng(0);
    const Piece piece = drawPiece(rng);
    EXPECT_THAT(piece.timesig, ElementsAre(RVTimeSig{0.0, 5, 8}));
    // A 5/8 bar is five eighths of 240 ticks, or 1200. Five bars end at tick 6000, which is 12.5
    // quarter notes, so the last tempo entry at beat 13.0 lies past the end.
    EXPECT_THAT(mapped(piece.bars, [](const Bar& bar) { return bar.start; }), ElementsAre(0, 1200, 2400, 3600, 4800));
    // The element accesses below need a filled list, so a wrong size has to stop the test here.
    ASSERT_EQ(piece.tempo.size(), 14U);
    EXPECT_EQ(piece.tempo[1], (RVTempo{1.0, 67.31 * 1.01}));
    EXPECT_EQ(piece.tempo.back().beat, 13.0);
}

}  // namespace
}  // namespace rilvo::suites
