/*
 * Checks how notes with a current and a target tick are gathered under shared operations, and in
 * which order the groups come out. A rounding adds its first number to the tick and floors to a
 * multiple of the second; targets that no shared rounding suits get a fixed value. outlineOf turns
 * groups into short texts, so a case can state its whole result.
 */
#include "engine/planning/cover_groups.hpp"

#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/planning/step_text.hpp"

namespace rilvo {
namespace {

test::Texts outlineOf(const std::vector<Group>& groups) {
    return mapped(groups, [](const Group& group) { return test::textOf(group.op) + " " + test::textOf(group.idx); });
}

TEST(CoverGroups, FormsTheLargestRoundGroupsFirstAndFixesTheRest) {
    // In the case that just meets, 3 + 5 = 8 floors to 5 and 11 + 5 = 16 floors to 15, and this
    // still works for notes one tick to either side. In the case that just misses, offset 5 would
    // take 9 to 10, and offset 6 would take 4 to 10.
    const struct {
        const char* what;
        std::vector<Tick> cur;
        std::vector<Tick> tgt;
        test::Texts groups;
    } cases[] = {
        {"nothing to change", {480}, {480}, {}},
        {"a lone note takes its coarsest grid", {860}, {960}, {"round(530,960) on 0"}},
        {"a larger group beats a coarser grid", {470, 950}, {480, 960}, {"round(245,480) on 0 1"}},
        {"a coarser grid wins a tie", {950, 2870}, {960, 2880}, {"round(485,960) on 0 1"}},
        {"targets below zero lie on grids", {-490}, {-480}, {"round(245,480) on 0"}},
        {"an offset outside the period is halved downward", {15}, {5}, {"round(-8,5) on 0"}},
        {"offsets that just meet", {3, 11}, {5, 15}, {"round(5,5) on 0 1"}},
        {"offsets that just miss", {10, 3}, {15, 5}, {"round(10,15) on 0", "round(3,5) on 1"}},
        {"a target on no grid", {90, 95, 120, 7}, {101, 101, 101, 13}, {"fixed(101) on 0 1 2", "fixed(13) on 3"}},
        {"a lone note off the grids lets others go first", {7, 20}, {13, 25}, {"round(7,5) on 1", "fixed(13) on 0"}},
        {"one target too far apart to round", {20, 40}, {25, 25}, {"fixed(25) on 0 1"}},
    };
    for (const auto& each : cases)
        EXPECT_EQ(outlineOf(coverGroups(each.cur, each.tgt, true)), each.groups) << each.what;
}

TEST(CoverGroups, NearMissesJoinARoundingThatSuitsThemButFormNoGroup) {
    const std::vector<Tick> cur{961, 470, 121, 100};
    const std::vector<Tick> tgt{960, 480, 120, 101};
    // 961 + 245 = 1206 floors to 960, so note 0 joins. 121 + 245 = 366 floors to 0, so note 2
    // stays out. The flag decides whether note 3, one tick below its target, gets a group of its
    // own.
    EXPECT_EQ(outlineOf(coverGroups(cur, tgt, false)), test::Texts{"round(245,480) on 1 0"});
    EXPECT_EQ(outlineOf(coverGroups(cur, tgt, true)), (test::Texts{"round(245,480) on 1 0", "fixed(101) on 3"}));
}

TEST(CoverGroups, OrdersFixedGroupsFirstThenByGridThenByLowestMember) {
    const std::vector<Group> groups{{RVOp::round(1, 60), {0}},
                                    {RVOp::round(2, 480), {3}},
                                    {RVOp::round(3, 480), {6, 2}},
                                    {RVOp::fixed(1), {5}},
                                    {RVOp::fixed(2), {4}}};
    // The group of 6 and 2 comes before that of 3 because its lowest member is 2, yet its members
    // keep their order.
    EXPECT_EQ(outlineOf(ordered(groups)), (test::Texts{"fixed(2) on 4", "fixed(1) on 5", "round(3,480) on 6 2",
                                                       "round(2,480) on 3", "round(1,60) on 0"}));
}

}  // namespace
}  // namespace rilvo
