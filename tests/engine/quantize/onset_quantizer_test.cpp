/*
 * Tests the two public calls from the outside. rvQuantizeOnsetsInfo gives every note a new start,
 * a group, a grace mark and a grid name; rvPlanEnds then takes the played notes with those answers
 * and works out the ends. The start tests cover what must not move, how notes are grouped, and
 * input that makes no sense. The end tests write the answers by hand, so they do not depend on the
 * quantizer.
 */
#include "engine/quantize/onset_quantizer.hpp"

#include <cmath>
#include <limits>

#include <gmock/gmock.h>

#include "engine/model/grouping.hpp"
#include "engine/model/random.hpp"

namespace rilvo {
namespace {

using testing::DoubleEq;
using testing::ElementsAre;

// The second argument is the end of the note, not its duration.
RVCoreNote note(double start, double end, std::int64_t pitch, bool selected = true) {
    return {.s = start, .e = end, .p = pitch, .v = 0.7, .sel = selected};
}

std::vector<double> startsAt(double tempo, const std::vector<RVCoreNote>& notes,
                             const std::vector<RVTimeSig>& timesig = {}) {
    return mapped(rvQuantizeOnsetsInfo(notes, tempo, timesig), [](const RVCoreInfo& info) { return info.s; });
}

TEST(OnsetQuantizer, LeavesATakeOnTheGridBitForBit) {
    // 4.3333333 and 6.0000001 are not exactly on the grid but close enough to count. They must
    // come back as they are, not rounded to the exact value, so the vectors are compared for
    // equality without a tolerance.
    const std::vector<double> starts{4.0, 4.3333333, 4.0 + 2.0 / 3.0, 5.125, 5.75, 6.0000001, 6.0 + 1.0 / 6.0};
    EXPECT_EQ(startsAt(120, mapped(starts, [](double start) { return note(start, start + 0.1, 60); })), starts);
}

TEST(OnsetQuantizer, NeverMovesAnUnselectedNoteNorAnyBeforeTheSongStart) {
    // The fixed seed makes a failing take repeatable.
    RVRandom random{7};
    for (int take = 0; take < 200; ++take) {
        std::vector<RVCoreNote> notes;
        // Squaring favours short gaps, so many notes crowd together, and the first one starts
        // within 0.05 beats of zero, where a pull to an earlier place could go negative. Six
        // pitches for thirty notes make repeated keys certain.
        for (double start = 0.05 * random.unit(); notes.size() < 30; start += 0.4 * square(random.unit())) {
            const double duration = square(random.unit());
            const auto pitch = static_cast<std::int64_t>(60 + random.next() % 6);
            notes.push_back(note(start, start + duration, pitch, random.unit() < 0.6));
        }
        const std::vector<double> starts = startsAt(120, notes);
        for (std::size_t index = 0; index < notes.size(); ++index) {
            EXPECT_TRUE(notes[index].sel || starts[index] == notes[index].s) << "take " << take << ", note " << index;
            EXPECT_GE(starts[index], 0.0);
        }
    }
}

TEST(OnsetQuantizer, GroupsChordsAndDoublesAndMarksGraceNotes) {
    const std::vector<RVCoreNote> notes{
        note(4.01, 5.0, 60), note(4.03, 5.0, 67), note(4.06, 5.0, 64),  // a loose chord
        note(5.01, 5.5, 70), note(5.03, 5.5, 70),                       // a bounced key
        note(5.95, 6.0, 71), note(6.01, 7.0, 72),                       // a grace note
    };
    const std::vector<RVCoreInfo> info = rvQuantizeOnsetsInfo(notes, 120, {});
    // Groups are numbered in playing order. The grace note has its own group and is not part of
    // its main note's.
    EXPECT_THAT(mapped(info, [](const RVCoreInfo& one) { return one.group; }), ElementsAre(0, 0, 0, 1, 1, 2, 3));
    EXPECT_THAT(indicesWhere(info.size(), [&](std::size_t index) { return info[index].grace; }), ElementsAre(5));
    // The grace note was played 0.06 beats before its main note, at 5.95 against 6.01, so it
    // follows that note from 6.01 to 6.0 and lands at 5.94.
    EXPECT_THAT(startsAt(120, notes), ElementsAre(4.0, 4.0, 4.0, 5.0, 5.0, testing::DoubleNear(5.94, 1e-9), 6.0));
}

// Both notes of the pair start at 2.03 on the same key. With the head unselected, the head stays
// at 2.03 while the double still moves to 2.0, but the double's grid name is the head's, which is
// empty.
TEST(OnsetQuantizer, MovesASelectedDoubleWithItsHeadAndGivesItTheHeadsGridName) {
    const auto answer = [](bool headSelected) {
        // The shorter of two struck keys heads the pair.
        const std::vector<RVCoreNote> notes{note(0, 0.5, 60), note(1, 1.5, 62), note(2.03, 2.2, 64, headSelected),
                                            note(2.03, 2.4, 64), note(3, 3.5, 65)};
        return rvQuantizeOnsetsInfo(notes, 120, {});
    };
    const std::vector<RVCoreInfo> underUnselected = answer(false);
    EXPECT_EQ(underUnselected[2].s, 2.03);
    EXPECT_EQ(underUnselected[3].s, 2.0);
    EXPECT_EQ(underUnselected[3].group, underUnselected[2].group);
    EXPECT_THAT(mapped(underUnselected, [](const RVCoreInfo& info) { return info.grid; }),
                ElementsAre("1/4", "1/4", "", "", "1/4"));
    const std::vector<RVCoreInfo> underSelected = answer(true);
    EXPECT_EQ(underSelected[2].s, 2.0);
    EXPECT_EQ(underSelected[3].grid, "1/4");
}

TEST(OnsetQuantizer, CarriesOnPastValuesThatMakeNoSense) {
    constexpr std::int64_t kHuge = std::numeric_limits<std::int64_t>::max();
    // The first two starts are infinite or far out of range and must come back untouched. The
    // other two have a usable start beside a senseless end or pitch, so they are still quantized,
    // to 1.0 and 2.0.
    const std::vector<RVCoreNote> notes{note(HUGE_VAL, 1, 60), note(2e7, 2e7, 60), note(0.99, NAN, kHuge),
                                        note(2.01, -5, 62)};
    const std::vector<RVTimeSig> timesig{{NAN, 3, 4}, {1e300, 3, 4},  {0, 0, 0},
                                         {0, -3, 4},  {64, kHuge, 1}, {32, 1, kHuge}};
    for (const double tempo : {0.0, -20.0, HUGE_VAL, std::nan("")}) {
        EXPECT_THAT(startsAt(tempo, notes, timesig), ElementsAre(HUGE_VAL, 2e7, 1.0, 2.0)) << tempo;
    }
    // A note whose start is not finite belongs to no group.
    EXPECT_EQ(rvQuantizeOnsetsInfo(notes, 120, timesig).front().group, -1);
    EXPECT_TRUE(rvQuantizeOnsetsInfo({}, 120, {}).empty());
}

// Groups are still numbered without a selection, but no note gets a grid name, not even those at
// 4.0 and 4.5 that lie on the grid.
TEST(OnsetQuantizer, SearchesNothingWithoutASelection) {
    const std::vector<RVCoreNote> notes{note(4.0, 4.5, 60, false), note(4.5, 5, 62, false), note(5.03, 6, 64, false)};
    const std::vector<RVCoreInfo> info = rvQuantizeOnsetsInfo(notes, 120, {});
    EXPECT_THAT(mapped(info, [](const RVCoreInfo& one) { return one.s; }), ElementsAre(4.0, 4.5, 5.03));
    EXPECT_THAT(mapped(info, [](const RVCoreInfo& one) { return one.group; }), ElementsAre(0, 1, 2));
    EXPECT_THAT(mapped(info, [](const RVCoreInfo& one) { return one.grid; }), testing::Each(""));
}

TEST(NoteEnds, FollowTheMode) {
    constexpr RVMode kStarts = RVMode::starts;
    constexpr RVMode kFull = RVMode::full;
    const RVCoreNote far = note(50, 51, 40);
    const struct {  // NOLINT(clang-analyzer-optin.performance.Padding): fields in the order that the rows read
        const char* name;
        RVMode mode;
        double playedEnd;  // of a note of pitch 60, played at 0.03 and moved to 0
        RVCoreNote next;
        double nextStart;
        double end;
        const char* grid = "1/16";
        bool legatoKeep = true;
    } cases[] = {
        {"keeps its duration", kStarts, 0.53, note(0.6, 1, 62), 0.45, 0.5},
        {"gives way to its own pitch", kStarts, 0.53, note(0.6, 1, 60), 0.45, 0.45},
        {"but lasts 10 ms", kStarts, 0.53, note(0.6, 1, 60), 0.01, 0.02},
        {"keeps an overlap that was played", kStarts, 0.63, note(0.6, 1, 60), 0.45, 0.6},
        {"joins the next onset", kFull, 0.95, note(1.0, 2, 62), 1.0, 1.0},
        {"but not another voice's", kFull, 0.88, note(1.0, 2, 40), 1.0, 0.75},
        {"keeps a meant overlap", kFull, 1.08, note(1.0, 2, 62), 1.0, 1.05},
        {"unless told not to", kFull, 1.08, note(1.0, 2, 62), 1.0, 1.0, "1/16", false},
        {"or on its own pitch", kFull, 1.08, note(1.0, 2, 60), 1.0, 1.0},
        {"stays staccato", kFull, 0.18, far, 50, 0.15},
        {"rounds down", kFull, 0.33, far, 50, 0.25},
        {"stays when halfway", kFull, 0.40, far, 50, 0.37},
        {"rounds up", kFull, 0.43, far, 50, 0.5},
        {"rounds to triplets", kFull, 0.33, far, 50, 1.0 / 3.0, "1/8T"},
    };
    // Taken by value, because the next line changes the row.
    for (auto test : cases) {
        test.next.sel = false;
        const std::vector<RVCoreNote> notes{note(0.03, test.playedEnd, 60), test.next};
        const std::vector<RVCoreInfo> info{{.s = 0.0, .grid = test.grid}, {.s = test.nextStart}};
        // The second note is unselected, so its end has to come back as played.
        EXPECT_THAT(rvPlanEnds(notes, info, 120, test.mode, {test.legatoKeep}),
                    ElementsAre(DoubleEq(test.end), test.next.e))
            << test.name;
    }
}

// A played end of 0.95 is 0.05 from the pile at 1.0 and 0.06 from the other onset at 0.89, so the
// pile wins. With keys from 80 up, more than an octave above the 60, it drops out and the note
// joins the other onset at 0.875, unless one key, 65, is near. A pile struck exactly at the played
// end counts whatever its pitches. One that moves to 0, the note's own new start, cannot be
// joined.
TEST(NoteEnds, JoinAPileOfNotesAsTheyWouldAFew) {
    const struct {  // NOLINT(clang-analyzer-optin.performance.Padding): fields in the order that the rows read
        const char* name;
        double playedEnd;  // of a note of pitch 60, played at 0.03 and moved to 0
        std::int64_t pileLowest;
        double pileSnapped;  // the pile is played at 1.0
        double otherStart;   // of another onset, of pitch 62, moved to 0.875
        double end;
        std::int64_t pileNearest = 0;  // a last key of the pile, if any
    } cases[] = {
        {"the nearer onset", 0.95, 61, 1.0, 0.89, 1.0},
        {"unless its keys lie beyond an octave", 0.95, 80, 1.0, 0.89, 0.875},
        {"but one is near", 0.95, 80, 1.0, 0.89, 1.0, 65},
        {"unless the pile stays before the note", 0.95, 61, 0.0, 0.89, 0.875},
        {"beyond an octave, on the very end", 1.0, 80, 1.0, 0.95, 1.0},
    };
    for (const auto& test : cases) {
        // The same row must give the same end for 3 keys and for 40, so the number of notes in an
        // onset may not affect the choice.
        for (const std::int64_t keys : {3, 40}) {
            std::vector<RVCoreNote> notes{note(0.03, test.playedEnd, 60)};
            std::vector<RVCoreInfo> info{{.s = 0.0, .grid = "1/16"}};
            for (std::int64_t key = 0; key < keys; ++key) {
                const bool last = key + 1 == keys && test.pileNearest != 0;
                notes.push_back(note(1.0, 2.0, last ? test.pileNearest : test.pileLowest + key, false));
                info.push_back({.s = test.pileSnapped});
            }
            // Added after the pile although it starts earlier, so the notes are not in order of
            // their starts.
            notes.push_back(note(test.otherStart, 2.0, 62, false));
            info.push_back({.s = 0.875});
            EXPECT_THAT(rvPlanEnds(notes, info, 120, RVMode::full, {.legatoKeep = false}).front(), DoubleEq(test.end))
                << test.name << ", " << keys << " keys";
        }
    }
}

TEST(NoteEnds, LeaveAGraceNoteItsPlayedLength) {
    // Snapped to 0 and overlapping the next note of its pitch, which would cut any other note short.
    const std::vector<RVCoreNote> notes{note(0.03, 0.11, 60), note(0.05, 1, 60, false)};
    const std::vector<RVCoreInfo> info{{.s = 0.0, .grace = true}, {.s = 0.05}};
    for (const RVMode mode : {RVMode::starts, RVMode::full}) {
        // Played from 0.03 to 0.11, the grace note keeps its 0.08 beats from 0 on and ends at
        // 0.08, past the next note of its pitch at 0.05, in both modes.
        EXPECT_THAT(rvPlanEnds(notes, info, 120, mode, {}), ElementsAre(DoubleEq(0.08), 1.0));
    }
}

}  // namespace
}  // namespace rilvo
