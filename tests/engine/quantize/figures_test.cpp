/*
 * Checks how short notes are tied to the longer notes that they ornament, as the inner strokes of
 * a trill or as grace notes. Each case feeds a Take and reads one Figure per head: its main note,
 * the next note in its chain and its depth.
 */
#include "engine/quantize/figures.hpp"

#include <tuple>

#include <gmock/gmock.h>

#include "engine/model/grouping.hpp"
#include "tests/engine/quantize/stage_take.hpp"

namespace rilvo::quantize {
namespace {

using test::alternating;
using test::note;
using test::Take;
using testing::ElementsAre;
using testing::IsEmpty;

Indices ornamentsOf(const std::vector<Figure>& figures) {
    return indicesWhere(figures.size(), [&](std::size_t head) { return figures[head].ornament; });
}

TEST(Figures, LeavesTheInnerNotesOfATrillToItsExit) {
    const std::vector<Figure> trill = Take(alternating(8, {0.1})).figures();
    EXPECT_THAT(ornamentsOf(trill), ElementsAre(1, 2, 3, 4, 5, 6));
    for (std::size_t inner = 1; inner <= 6; ++inner) EXPECT_EQ(trill[inner].main, 7U) << inner;
    // The entry lies from 0.1575 beats up to 0.01 beats before the second note, at 0.13; the exit as far after the
    // seventh, at 0.63.
    EXPECT_EQ(trill.front().bounds, (GridRange{0, 2}));
    // Likewise 0.64 to 0.7875 beats is 15.36 to 18.9, which leaves 16 to 18.
    EXPECT_EQ(trill.back().bounds, (GridRange{16, 18}));

    // Eight strokes are enough and seven are not. The uneven take has ten, so its length cannot be
    // what rules it out.
    EXPECT_THAT(ornamentsOf(Take(alternating(7, {0.1})).figures()), IsEmpty()) << "too short for a trill";
    EXPECT_THAT(ornamentsOf(Take(alternating(10, {0.05, 0.1})).figures()), IsEmpty()) << "too uneven for a trill";
}

TEST(Figures, LeadsAShortNoteIntoTheLongerOneThatItOrnaments) {
    using Role = std::tuple<std::size_t, std::size_t, int>;  // main, next in the chain, depth
    constexpr Role kMain{kNone, kNone, 0};
    const struct {
        const char* name;
        std::vector<RVCoreNote> notes;
        Role first;
    } cases[] = {
        {"a step below", {note(4.01, 0.08, 60), note(4.13, 1, 62)}, {1, kNone, 1}},
        {"in a chain", {note(4.01, 0.08, 59), note(4.07, 0.08, 60), note(4.19, 1, 62)}, {2, 1, 2}},
        {"before a note not long enough", {note(4.01, 0.08, 60), note(4.13, 0.12, 62)}, kMain},
        {"a fifth below, alone", {note(4.01, 0.08, 55), note(4.13, 1, 62)}, {1, kNone, 1}},
        {"a fifth below, spread into a chord", {note(4.01, 0.08, 55), note(4.13, 1, 62), note(4.19, 1, 40)}, kMain},
    };
    for (const auto& test : cases) {
        // Copied, because the Take is a temporary and its figures are gone after this statement.
        const Figure first = Take(test.notes).figures().front();
        EXPECT_EQ((Role{first.main, first.chainNext, first.chainDepth}), test.first) << test.name;
    }
}

}  // namespace
}  // namespace rilvo::quantize
