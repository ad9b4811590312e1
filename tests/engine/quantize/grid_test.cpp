#include "engine/quantize/grid.hpp"

#include <gmock/gmock.h>

namespace rilvo::quantize {
namespace {

TEST(Grid, NamesTheCoarsestGridThatHoldsAPlace) {
    const struct {
        GridPos barPhase;
        bool triplet;
        std::string_view name;
    } cases[] = {
        {0, false, "1/4"},  {24, false, "1/4"},  {12, false, "1/8"},  {6, false, "1/16"}, {18, false, "1/16"},
        {3, false, "1/32"}, {21, false, "1/32"}, {0, true, "1/8T"},   {8, true, "1/8T"},  {16, true, "1/8T"},
        {4, true, "1/16T"}, {12, true, "1/16T"}, {20, true, "1/16T"}, {8, false, "1/8T"},  // on the triplet grid only
    };
    for (const auto& test : cases) {
        EXPECT_EQ(gridName(test.barPhase, test.triplet), test.name) << test.barPhase << (test.triplet ? " T" : "");
    }
}

TEST(Grid, CountsBarsAsTheSignaturesSay) {
    using Bar = std::pair<GridPos, GridPos>;
    const auto barAt = [](const std::vector<RVTimeSig>& timesig, GridPos position) {
        const BarLines::Bar bar = BarLines(timesig).barAt(position);
        return Bar{bar.start, bar.end};
    };
    const std::vector<RVTimeSig> intoSevenEight{{.beat = 4, .num = 7, .den = 8}, {.beat = 0, .num = 4, .den = 4}};
    EXPECT_EQ(barAt(intoSevenEight, 50), (Bar{0, 96}));
    EXPECT_EQ(barAt(intoSevenEight, 179), (Bar{96, 180}));
    EXPECT_EQ(barAt(intoSevenEight, 180), (Bar{180, 264}));
    // A signature in the middle of a bar cuts it short.
    EXPECT_EQ(barAt({{.beat = 0, .num = 4, .den = 4}, {.beat = 3, .num = 3, .den = 4}}, 10), (Bar{0, 72}));
    // Before the first signature its bars run on backward.
    EXPECT_EQ(barAt({{.beat = 8, .num = 3, .den = 4}}, -1), (Bar{-72, 0}));
    // One that makes no sense counts as 4/4.
    EXPECT_EQ(barAt({{.beat = 0, .num = 0, .den = 4}}, 100), (Bar{96, 192}));
}

}  // namespace
}  // namespace rilvo::quantize
