/*
 * Runs small groups of notes, with one offset per note, through `feelTestViolations` and compares
 * the messages it returns with an expected list. The table mostly works in pairs: an offset that
 * just keeps a rule, then one a tick further that breaks it. Four shared notes supply the round
 * numbers that the rows build on.
 */
#include "suites/selftests/feel_rules.hpp"

#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/model/time_base.hpp"

namespace rilvo::suites {
namespace {

struct Row {
    std::string_view what;
    std::vector<RVFeelNote> notes;  ///< Track, pitch, target, played, end.
    std::vector<Tick> offsets;
    // Compared as a whole list, so order and repeats count: the unison pulled apart must give its
    // message twice.
    std::vector<std::string_view> broken;
    double strength = 1.0;
    RVTimeSig meter = kDefaultTimeSig;
};

TEST(FeelRules, CatchEachBrokenRuleAndNothingShortOfIt) {
    // Takes the place of track 0's first onset, so that the note after it is free to move earlier:
    // 480 - 480 = 0 passes, 480 - 481 = -1 does not.
    const RVFeelNote opening{0, 72, 120, 120, 200};
    // Played 60 ticks early. At strength 0.5 half of that lead may stay, so the floor is 450:
    // offset -30 lands on it, -31 falls below.
    const RVFeelNote playedEarly{0, 60, 480, 420, 600};
    // Ends at 600. Moved by 6 it ends at 606, which a repeat at 610 just meets with -4 and runs
    // into with -5.
    const RVFeelNote first{0, 60, 480, 480, 600};
    const RVFeelNote inWaltzBar{0, 60, 1440, 1440, 1500};
    const Row rows[] = {
        {"no notes", {}, {}, {}},
        {"moved to the song start", {opening, first}, {0, -480}, {}},
        {"moved before it", {opening, first}, {0, -481}, {"tick 0"}},
        {"a bar line outranks a first onset", {{0, 60, 0, 0, 100}}, {-1}, {"tick 0", "bar line floor"}},
        {"no bar line in 4/4", {opening, inWaltzBar}, {0, -1}, {}},
        {"a bar line in 6/8", {opening, inWaltzBar}, {0, -1}, {"bar line floor"}, 1.0, {0.0, 6, 8}},
        {"as early as the strength leaves it", {playedEarly}, {-30}, {}, 0.5},
        {"a tick earlier", {playedEarly}, {-31}, {"first onset floor"}, 0.5},
        {"played late, put on the grid", {{0, 60, 480, 540, 600}}, {0}, {}, 0.5},
        {"each track has a first onset", {opening, {1, 60, 480, 480, 600}}, {0, -1}, {"first onset floor"}},
        {"a unison moved as one", {first, {1, 60, 480, 480, 900}}, {4, 4}, {}},
        {"a unison pulled apart", {first, {1, 60, 480, 480, 900}}, {4, 5}, {"unison split", "unison split"}},
        {"a repeat just reached", {first, {0, 60, 610, 610, 700}}, {6, -4}, {}},
        {"a repeat run into", {first, {0, 60, 610, 610, 700}}, {6, -5}, {"same-pitch overlap"}},
        {"a repeat from the very end, run into", {first, {0, 60, 600, 600, 700}}, {6, 5}, {"same-pitch overlap"}},
        {"a repeat on another track", {first, {1, 60, 600, 600, 700}}, {6, 0}, {}},
        {"an overlap that was there before", {first, {0, 60, 599, 599, 700}}, {6, 0}, {}},
        {"a legato line pushed together", {first, {0, 62, 600, 600, 700}}, {3, 2}, {}},
        {"a legato line torn", {first, {0, 62, 600, 600, 700}}, {3, 4}, {"legato gap"}},
        {"a gap that was there before", {first, {0, 62, 601, 601, 700}}, {3, 4}, {}},
        {"a line across tracks", {first, {1, 62, 600, 600, 700}}, {3, 4}, {}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(feelTestViolations(row.notes, row.offsets, row.strength, row.meter), row.broken) << row.what;
    }
}

}  // namespace
}  // namespace rilvo::suites
