/*
 * Holds rvVelPlanIsSafe to one small plan that passes and to variants that each spoil it. Plan
 * keeps the notes, the steps and the amounts applied per note, and isSafe() hands over all three.
 * One test moves the bystander along the edge of the filters, the other breaks the plan in one way
 * per row.
 */
#include "engine/planning/velocity_safety.hpp"

#include <vector>

#include <gtest/gtest.h>

namespace rilvo {
namespace {

/// A safe plan: two look-alikes change one after the other, beside a note that the filters just miss.
struct Plan {
    // The look-alikes share start, length and pitch, so only a filter's velocity test, 90 against
    // 80, keeps them apart.
    std::vector<RVVelPlanNote> notes{
        {480, 240, 60, 90, 5, true}, {480, 240, 60, 80, 10, true}, {482, 243, 60, 90, 0, false}};
    // The order matters: the 90 becomes 95 before the 80 becomes 90. The other way round, the
    // filter for 90 would catch the second note again.
    std::vector<RVStep> steps{{.terms = {{479, 480, 60, 239, 241, 90}}, .vel = RVOp::add(5), .idx = {0}},
                              {.terms = {{479, 480, 60, 239, 241, 80}}, .vel = RVOp::add(10), .idx = {1}}};
    std::vector<std::int64_t> applied{5, 10, 0};

    bool isSafe() const { return rvVelPlanIsSafe(notes, steps, applied); }
};

TEST(VelocitySafety, FiltersReachOneTickFurtherUpThanInTheSimulation) {
    // The first filter takes starts 479 to 480 and lengths 239 to 241. A bystander at 481 with
    // length 242 still counts as caught, but 482 or 243 clears it. The lower bounds are exact, so
    // 478 or 238 clears it too.
    const struct {
        Tick pos;
        Tick len;
        bool safe;
    } cases[] = {{481, 242, false}, {479, 239, false}, {482, 242, true},
                 {481, 243, true},  {478, 239, true},  {479, 238, true}};
    for (const auto& each : cases) {
        Plan plan;
        plan.notes[2].pos = each.pos;
        plan.notes[2].len = each.len;
        EXPECT_EQ(plan.isSafe(), each.safe) << each.pos << " " << each.len;
    }
}

TEST(VelocitySafety, RejectsEveryFlaw) {
    // If the untouched plan failed, the refusals below would prove nothing.
    ASSERT_TRUE(Plan{}.isSafe());
    const struct {
        const char* what;
        void (*spoil)(Plan&);
    } cases[] = {
        {"no velocity operation", [](Plan& plan) { plan.steps[0].vel.reset(); }},
        {"a fixed velocity", [](Plan& plan) { plan.steps[0].vel = RVOp::fixed(5); }},
        {"adding nothing", [](Plan& plan) { plan.steps.push_back({.vel = RVOp::add(0)}); }},
        {"a start operation", [](Plan& plan) { plan.steps[0].pos = RVOp::add(0); }},
        {"a length operation", [](Plan& plan) { plan.steps[0].len = RVOp::add(0); }},
        {"a note named twice", [](Plan& plan) { plan.steps[0].idx.push_back(0); }},
        {"a note that does not exist", [](Plan& plan) { plan.steps[0].idx.push_back(3); }},
        {"an unselected note", [](Plan& plan) { plan.notes[0].selected = false; }},
        {"another amount", [](Plan& plan) { plan.applied[0] = 6; }},
        {"a change without a step", [](Plan& plan) { plan.applied[2] = 1; }},
        {"too few changes", [](Plan& plan) { plan.applied.pop_back(); }},
        {"no pitch test", [](Plan& plan) { plan.steps[0].terms[0].pitch.reset(); }},
        {"no length test", [](Plan& plan) { plan.steps[0].terms[0].lenHi.reset(); }},
        {"a look-alike caught", [](Plan& plan) { plan.steps[0].terms[0].vel.reset(); }},
        {"a changed note caught again", [](Plan& plan) { std::swap(plan.steps[0], plan.steps[1]); }},
        {"ending above 127", [](Plan& plan) { plan.notes[0].vel = 123; }},
        {"a silent bystander", [](Plan& plan) { plan.notes[2].vel = 0; }},
    };
    for (const auto& each : cases) {
        Plan plan;
        each.spoil(plan);
        EXPECT_FALSE(plan.isSafe()) << each.what;
    }
}

}  // namespace
}  // namespace rilvo
