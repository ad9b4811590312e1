/*
 * Runs the beam search and the decoder around it on short takes and compares the grid places that
 * come out. A beat has 24 positions, so an eighth is 12 and a thirty-second 3. The search tests
 * call forward() directly with a fixed noise, while the Decode tests go through decode(), which
 * also has to cope with takes that need no search or lag throughout.
 */
#include "engine/quantize/decode.hpp"

#include <utility>

#include <gmock/gmock.h>

#include "engine/quantize/beam_search.hpp"
#include "tests/engine/quantize/stage_take.hpp"

namespace rilvo::quantize {
namespace {

using test::note;
using test::Take;
using testing::ElementsAreArray;

using Places = std::vector<std::pair<PlacePos, bool>>;  // position, on the triplet grid

// Leaves out `nach`, so a test that cares about trailing notes has to check it separately.
Places placesOf(const Placement& placement) {
    return mapped(placement, [](const Place& place) { return std::pair{place.q, place.trip}; });
}

/// Eighths from beat 4 on, each a few milliseconds off and none on a grid point.
std::vector<RVCoreNote> eighths(double lag = 0.0) {
    constexpr double kSlips[] = {0.01317, -0.01713, 0.00911, -0.01129, 0.02057, -0.00631, 0.01513, -0.01917};
    std::vector<RVCoreNote> notes;
    for (const double slip : kSlips) {
        const auto step = static_cast<std::int64_t>(notes.size());
        notes.push_back(note(4.0 + 0.5 * static_cast<double>(step) + lag + slip, 0.4, 60 + step));
    }
    return notes;
}

// Step 3, for example, is position 36, which stands for beat 5.5 in a take that starts at beat 4.
Places onEighths(std::size_t count) {
    Places places;
    for (std::size_t step = 0; step < count; ++step)
        places.emplace_back(placePos(kEighth * static_cast<GridPos>(step)), false);
    return places;
}

Placement searched(const Take& take) {
    Beam beam;
    return forward(take.events(), {.noiseMs = 12}, beam).placement;
}

TEST(BeamSearch, ReadsASteadyLineAsTheEighthsThatItWasPlayedAs) {
    const Take take(eighths());
    EXPECT_THAT(placesOf(searched(take)), ElementsAreArray(onEighths(8)));
}

// The fourth note belongs at 5.5, position 36, but lies exactly on 5.625, position 39. Being on a
// grid point it is kept there and not drawn into the line of eighths. The grace note at 7.88 leads
// to an unselected note, so it gets kNowhere and no position.
TEST(BeamSearch, KeepsAPinnedNoteOnItsPinAndAGraceNoteBeforeAStillNoteOffTheGrid) {
    std::vector<RVCoreNote> notes = eighths();
    notes[3].s = 5.625;  // a thirty-second late, where a sequencer put it
    notes.push_back(note(7.88, 0.08, 72));
    notes.push_back(note(8.0, 1, 74, false));
    const Take take(notes);
    Places expected = onEighths(8);
    expected[3].first += kThirtySecond;
    expected.emplace_back(Place::kNowhere, false);
    expected.emplace_back(4 * kBeat, false);
    EXPECT_THAT(placesOf(searched(take)), ElementsAreArray(expected));
}

TEST(BeamSearch, PutsAChordBrokenQuicklyOnOneGridPoint) {
    // Between two eighths and a beat, three short notes upward, 40 ms apart.
    const Take take({note(3.0, 0.4, 50), note(3.5, 0.4, 52), note(4.013, 0.08, 60), note(4.093, 0.08, 64),
                     note(4.173, 0.08, 67), note(5.0, 0.4, 72)});
    // This take starts in the bar from beat 0, so beat 3 is position 72 and the broken chord
    // shares beat 4 at 96. Its second and third notes are marked as trailing, the first is not.
    const Placement placement = searched(take);
    EXPECT_THAT(
        placesOf(placement),
        ElementsAreArray(Places{{72, false}, {84, false}, {96, false}, {96, false}, {96, false}, {120, false}}));
    EXPECT_THAT(mapped(placement, [](const Place& place) { return place.nach; }),
                testing::ElementsAre(false, false, false, true, true, false));
}

TEST(Decode, LeavesATakeOnItsPinsWithoutASearch) {
    const Take take({note(4.0, 0.2, 60), note(4.0 + 1.0 / 3, 0.2, 62), note(4.5, 0.2, 64), note(4.0 + 2.0 / 3, 0.2, 65),
                     note(5.125, 0.2, 67)});
    // Position 8 is a third of a beat and 16 two thirds, both on the triplet grid; 5.125 is 1.125
    // beats past the bar line, or 27.
    const Places pins{{0, false}, {8, true}, {12, false}, {16, true}, {27, false}};
    EXPECT_THAT(placesOf(decode(take.events())), ElementsAreArray(pins));
}

TEST(Decode, HearsATakePlayedLateThroughoutAsLatency) {
    const Take take(eighths(0.14));  // 70 ms
    EXPECT_THAT(placesOf(decode(take.events())), ElementsAreArray(onEighths(8)));
}

}  // namespace
}  // namespace rilvo::quantize
