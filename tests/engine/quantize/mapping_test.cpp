/*
 * Checks the last steps, which turn grid places back into starts and grid names. mappedAnswers
 * runs assignGroups and applyPlacement on a hand-written placement, so no search is involved. The
 * grace note test calls placeGraces on answers filled in by hand, since a grace note is placed
 * only relative to where the other notes have ended up.
 */
#include "engine/quantize/mapping.hpp"

#include <string_view>

#include <gmock/gmock.h>

#include "engine/quantize/grace_placement.hpp"
#include "tests/engine/quantize/stage_take.hpp"

namespace rilvo::quantize {
namespace {

using test::note;
using test::Take;
using testing::ElementsAre;
using testing::ElementsAreArray;

// `placement` needs one place per event, in the order of the events. The answers begin at the
// played starts without a grid name, so a refused place shows as an unchanged start and an empty
// name.
std::vector<RVCoreInfo> mappedAnswers(const Take& take, const Placement& placement) {
    const Ctx ctx = take.events();
    std::vector<RVCoreInfo> answers =
        mapped(take.notes(), [](const RVCoreNote& one) { return RVCoreInfo{.s = one.s, .group = -1, .grace = false}; });
    assignGroups(ctx, answers);
    applyPlacement(take.notes(), ctx, placement, answers);
    return answers;
}

TEST(Mapping, RefusesAPlaceTooFarFromThePlayingAndWhatWouldCrossIt) {
    const Take take({note(4.02, 0.25, 60), note(4.52, 0.25, 62), note(4.81, 0.25, 64), note(5.52, 0.25, 65)});
    // The second is put a beat and a half away, which pulls the third back over it.
    const Placement placement{{.q = 0}, {.q = 2 * kBeat}, {.q = kThirtySecond * 3}, {.q = 3 * kEighth}};
    const std::vector<RVCoreInfo> answers = mappedAnswers(take, placement);
    EXPECT_THAT(mapped(answers, [](const RVCoreInfo& one) { return one.s; }), ElementsAre(4.0, 4.52, 4.81, 5.5));
    EXPECT_THAT(mapped(answers, [](const RVCoreInfo& one) { return one.grid; }), ElementsAre("1/4", "", "", "1/8"));
}

// A half note is 48 positions, so its thirds are 0, 16 and 32. They get the name 1/4T only when
// both 16 and 32 are played and nothing falls on a finer division: an eighth triplet at 8 or a
// straight eighth at 12 turns the name back into 1/8T. The note at 0 may be straight and then
// keeps its own name.
TEST(Mapping, NamesTripletsThatDivideAHalfNoteInThreeQuarterTriplets) {
    const struct {
        const char* name;
        std::vector<Place> places;
        std::vector<std::string_view> grids;
    } cases[] = {
        {"three to the half note", {{0, true}, {16, true}, {32, true}, {48, false}}, {"1/4T", "1/4T", "1/4T", "1/4"}},
        {"after a straight beat", {{0, false}, {16, true}, {32, true}, {48, false}}, {"1/4", "1/4T", "1/4T", "1/4"}},
        {"with an eighth triplet among them",
         {{0, true}, {8, true}, {32, true}, {48, false}},
         {"1/8T", "1/8T", "1/8T", "1/4"}},
        {"after a straight eighth", {{0, false}, {12, false}, {32, true}, {48, false}}, {"1/4", "1/8", "1/8T", "1/4"}},
        {"without the last third", {{0, true}, {16, true}, {48, false}, {64, true}}, {"1/8T", "1/8T", "1/4", "1/8T"}},
    };
    for (const auto& test : cases) {
        // Played a few milliseconds after each place.
        const Take take(
            mapped(test.places, [](const Place& place) { return note(4.011 + beatsOf(place.q), 0.2, 60); }));
        const std::vector<RVCoreInfo> answers = mappedAnswers(take, test.places);
        EXPECT_THAT(mapped(answers, [](const RVCoreInfo& one) { return one.grid; }), ElementsAreArray(test.grids))
            << test.name;
    }
}

// The grace note was played 0.12 beats before its main note and keeps that distance: with the main
// note at 4.55 it goes to 4.43. Its neighbours limit this. A note at 4.42 holds it back from 4.48,
// and an earlier note that now starts at 4.45 pushes it up from 4.43. If the main note moves to
// 5.0, the result would be 4.88, too far from 4.38, so the grace note stays.
TEST(GracePlacement, KeepsAGraceNoteBeforeItsMainNote) {
    const RVCoreNote grace = note(4.38, 0.08, 60);
    const RVCoreNote main = note(4.5, 1, 62);
    const struct {
        const char* name;
        std::vector<RVCoreNote> notes;  // the grace note and its main note first
        std::vector<double> starts;     // where the notes other than the grace note now start
        double start;                   // of the grace note
        std::string_view grid;
    } cases[] = {
        {"at its distance from a main note moved later", {grace, main}, {4.55}, 4.43},
        {"and earlier", {grace, main}, {4.45}, 4.33},
        {"as played before a main note that stays", {grace, main}, {4.5}, 4.38},
        {"but not past a note played between them", {grace, main, note(4.42, 1, 40, false)}, {4.6, 4.42}, 4.42},
        {"nor before an earlier note", {grace, main, note(4.2, 0.25, 55)}, {4.55, 4.45}, 4.45},
        {"with the main note when there is no room", {grace, main, note(4.2, 0.25, 55)}, {4.5, 4.5}, 4.5, "1/8"},
        {"as played where that would move it too far", {grace, main}, {5.0}, 4.38},
    };
    for (const auto& test : cases) {
        const Take take(test.notes);
        const Ctx ctx = take.events();
        std::vector<RVCoreInfo> answers{{.s = grace.s, .group = 0, .grace = true}};
        // `starts` follows the order of `notes` without the grace note, so every note ends up with
        // an answer at its own index.
        for (const double start : test.starts) answers.push_back({.s = start, .group = 0, .grid = "1/8"});
        placeGraces(take.notes(), ctx, answers);
        EXPECT_THAT(answers.front().s, testing::DoubleNear(test.start, 1e-9)) << test.name;
        // The grace note takes the grid name only when it lands on its main note's start;
        // everywhere else its name is empty.
        EXPECT_EQ(answers.front().grid, test.grid) << test.name;
    }
}

}  // namespace
}  // namespace rilvo::quantize
