/*
 * Checks how bench takes are loaded from JSON sets and then combined into multi-track cases. The
 * BenchTakes fixture gives each test a sandbox directory; a test writes set files there, and
 * load() reads the directory afresh on every call. The MultiCase tests skip the files and hand
 * BenchCase values straight to multiCase together with a seeded generator.
 */
#include "suites/cases/bench_takes.hpp"

#include <set>

#include <fmt/core.h>
#include <gmock/gmock.h>

#include "engine/model/grouping.hpp"
#include "engine/model/time_base.hpp"
#include "suites/cases/multi_case.hpp"
#include "tests/support/sandbox.hpp"

namespace rilvo::suites {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class BenchTakes : public testing::Test {
protected:
    std::vector<BenchCase> load() const { return loadBench(sandbox.path(".")); }
    std::vector<std::string> names() const {
        return mapped(load(), [](const BenchCase& take) { return take.name; });
    }

    test::Sandbox sandbox;
};

TEST_F(BenchTakes, ComeInTheOrderOfTheSetsAndCarryTheirNames) {
    // The files are written in another order than the one expected, so the result cannot come from
    // the order of creation. The numeric id 7 is not a string and turns into "?", and
    // set_other.json contributes nothing.
    sandbox.write("set_test_multi.json", R"([{"id":"last"}])");
    sandbox.write("set_test_t120.json", R"([{"id":7}])");
    sandbox.write("set_dev_multi.json", R"([{"id":"t07"},{"id":"t01"}])");
    sandbox.write("set_dev_t120.json", R"([{"id":"first"}])");
    sandbox.write("set_other.json", R"([{"id":"ignored"}])");
    EXPECT_THAT(names(), ElementsAre("set_dev_t120/first", "set_dev_multi/t07", "set_dev_multi/t01", "set_test_t120/?",
                                     "set_test_multi/last"));
}

TEST_F(BenchTakes, BecomePlayableNotesWithDefaultsForWhatIsMissing) {
    // The first note starts at 1.001 * 480, rounded to tick 480, its pitch 60.9 is cut to 60, and
    // its velocity is capped at 127. The second ends before it starts and gets the least length,
    // 1. In the third, true does not count as a start, so the position is 0. A single element that
    // is no object, the 5 in the second take, empties that take's whole note list.
    sandbox.write("set_dev_t120.json", R"([
        {"tempo":96.5,"notes":[{"s":1.001,"e":1.5,"p":60.9,"v":1.2},{"s":2,"e":1,"p":"C","v":0},{"s":true}]},
        {"tempo":"fast","notes":[{"s":1},5]}])");
    const std::vector<BenchCase> takes = load();
    ASSERT_EQ(takes.size(), 2U);
    EXPECT_EQ(takes[0].tempo, 96.5);
    EXPECT_THAT(takes[0].notes, ElementsAre(RVNote{480, 240, 60, 127, true, 0}, RVNote{960, 1, 60, 1, true, 0},
                                            RVNote{0, 1, 60, 89, true, 0}));
    // The raw notes keep the start as written, before rounding to ticks.
    EXPECT_EQ(takes[0].raw.at(0).s, 1.001);
    EXPECT_EQ(takes[1].tempo, 120.0);
    EXPECT_THAT(takes[1].notes, IsEmpty());
}

TEST_F(BenchTakes, AMalformedSetGivesNoneAndLeavesTheOtherSetsAlone) {
    // Each element is placed after a sound take, so the test shows that one bad element drops its
    // whole set. The start of -2e12 is accepted in the other set, so the sixth element is refused
    // for its end or its span of 4e12.
    constexpr std::string_view kBadElements[] = {"{",
                                                 "5",
                                                 R"({"tempo":-1.1e9})",
                                                 R"({"notes":[{"s":3e12,"e":3e12}]})",
                                                 R"({"notes":[{"e":-1e308}]})",
                                                 R"({"notes":[{"s":-2e12,"e":2e12}]})",
                                                 R"({"notes":[{"p":1e19}]})",
                                                 R"({"notes":[{"v":1e14}]})",
                                                 R"({"notes":[{"s":1e999}]})"};
    sandbox.write("set_dev_multi.json", R"([{"id":"at the limits","tempo":1e9,"notes":[{"s":-2e12,"p":1e15}]}])");
    for (const std::string_view element : kBadElements) {
        // fmt reads doubled braces as literal ones and puts the element in place of the single
        // pair, which gives for example [{"id":"sound"},5].
        sandbox.write("set_dev_t120.json", fmt::format(R"([{{"id":"sound"}},{}])", element));
        EXPECT_THAT(names(), ElementsAre("set_dev_multi/at the limits")) << element;
    }
}

TEST(MultiCase, MovesTakesByWholeBarsOntoTracksOfTheirOwn) {
    // The take has a single note, 17 ticks into bar 10000. Each drawn note therefore stands for
    // one copy of the take, and the number of tracks equals the number of copies. A move by whole
    // bars must keep the remainder of 17.
    const BenchCase bench[] = {{.tempo = 100.0, .notes = {{10'000 * kWholeNote + 17, 240, 60, 80, true, 0}}}};
    veltrain::VRng rng(1);
    for (std::int64_t index = 0; index < 50; ++index) {
        const CoreCase drawn = multiCase(rng, bench, index);
        std::set<std::int64_t> tracks;
        for (const RVNote& note : drawn.notes) {
            // insert() reports false for a track already seen, which would mean that two copies
            // share one.
            EXPECT_TRUE(tracks.insert(note.track).second);
            EXPECT_EQ(note.pos % kWholeNote, 17);
            EXPECT_LE(note.pos / kWholeNote, 41);
        }
        EXPECT_THAT(tracks.size(), testing::AnyOf(2U, 3U));
    }
}

TEST(MultiCase, AnEmptyTakeStillSetsTheTempo) {
    const BenchCase bench[] = {{.tempo = 77.0}};
    veltrain::VRng rng(0);
    const CoreCase drawn = multiCase(rng, bench, 0);
    EXPECT_THAT(drawn.notes, IsEmpty());
    EXPECT_EQ(drawn.tempo.at(0), (RVTempo{0.0, 77.0}));
}

}  // namespace
}  // namespace rilvo::suites
