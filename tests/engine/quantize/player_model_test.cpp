#include "engine/quantize/player_model.hpp"

#include <gmock/gmock.h>

#include "engine/quantize/params.hpp"
#include "tests/engine/quantize/stage_take.hpp"

namespace rilvo::quantize {
namespace {

using test::kBeatsPerMs;
using test::note;
using test::Take;

/// `count` eighths from beat 4 on, each held `length` beats and played `late` beats late, a hair off the grid.
Take eighths(std::size_t count, double length, std::span<const double> late = {}) {
    std::vector<RVCoreNote> notes;
    for (std::size_t step = 0; step < count; ++step) {
        const double lateness = step < late.size() ? late[step] : 0.0;
        notes.push_back(note(4.001 + 0.5 * static_cast<double>(step) + lateness, length, 60));
    }
    return Take(notes);
}

Placement onEighths(std::size_t count) {
    return mapped(allIndices(count),
                  [](std::size_t step) { return Place{.q = placePos(kEighth * static_cast<GridPos>(step))}; });
}

TEST(PlayerModel, LearnsHowLongThePlayerHoldsANoteForItsStep) {
    const Take detached = eighths(7, 0.25);
    const Ctx ctx = detached.events();
    const std::optional<Articulation> articulation = gateTables(ctx, onEighths(7));
    ASSERT_TRUE(articulation.has_value());
    for (std::size_t event = 1; event < 7; ++event) {
        EXPECT_EQ(articulation->cost(event, kEighth), 0.0) << "held as usual, " << event;
        EXPECT_EQ(articulation->cost(event, kSixteenth), kParams.gate_cap) << "held over the next, " << event;
        EXPECT_EQ(articulation->cost(event, kBeat), kParams.gate_cap_rest) << "a rest after it, " << event;
    }
    // Five steps are too few to learn from.
    const Take shorter = eighths(6, 0.25);
    EXPECT_FALSE(gateTables(shorter.events(), onEighths(6)).has_value());
}

TEST(PlayerModel, MakesThePlacesThatThePieceUsesCheaper) {
    const Take take = eighths(12, 0.25);
    const Ctx ctx = take.events();
    const Placement triplets = mapped(allIndices(12), [](std::size_t step) {
        return Place{.q = placePos(kEighthTriplet * static_cast<GridPos>(step)), .trip = true};
    });
    const Style style = styleAdjust(ctx, triplets, 0);
    EXPECT_LT(style[kEighthTriplets], 0.0);
    for (const PhaseClass unused : {kSixteenths, kThirtySeconds, kSixteenthTriplets}) EXPECT_GT(style[unused], 0.0);
    // Beats and eighths are no fine places, and teach nothing.
    EXPECT_THAT(styleAdjust(ctx, onEighths(12), 0), testing::Each(0.0));
}

TEST(PlayerModel, JudgesEachNoteByTheTimingOfTheOthers) {
    constexpr double kLate = 30 * kBeatsPerMs;
    const double late[] = {0, 0, 0, 0, kLate};
    const Take take = eighths(8, 0.25, late);
    const Ctx ctx = take.events();
    const std::vector<OffsetEstimate> offsets = smooth(ctx, onEighths(8), 8 * kBeatsPerMs);
    // The late note is measured against where the others were played, not against itself.
    EXPECT_NEAR(offsets[4].mean, 0.001, 2.5 * kBeatsPerMs);
}

}  // namespace
}  // namespace rilvo::quantize
