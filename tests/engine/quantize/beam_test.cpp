#include "engine/quantize/beam.hpp"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "engine/model/random.hpp"

namespace rilvo::quantize {
namespace {

/// What a pass offered for one event, kept whole for the trace-back of the test's own.
struct Offered {
    GridPos q;
    std::uint32_t back;
    double cost;
};

// The beam forgets the footprints of dead paths on the way and renumbers the rest; the test remembers everything. So
// few paths are offered per event that none is dropped for its cost, and each continues a random one of the paths
// before, so that paths die, live on side by side for a while, and share ancestors.
TEST(Beam, TracesBackTheCheapestPathAsIfItHadForgottenNothing) {
    constexpr std::size_t kEvents = 50'000;
    constexpr std::uint64_t kMostPaths = 4;
    RVRandom random{11};
    Beam beam;
    beam.reset(0.0);
    std::vector<std::vector<Offered>> offered;
    GridPos position = 0;
    for (std::size_t event = 0; event < kEvents; ++event) {
        const std::size_t living = beam.paths().size();
        const std::uint64_t count = 1 + random.next() % kMostPaths;
        offered.emplace_back();
        for (std::uint64_t path = 0; path < count; ++path) {
            position += static_cast<GridPos>(random.next() % 3);
            const auto back = static_cast<std::uint32_t>(random.next() % living);
            const double cost = random.unit();
            offered.back().push_back({.q = position, .back = back, .cost = cost});
            beam.append({.cost = cost, .q = position, .ev = event, .back = back});
        }
        beam.advance(event);
    }

    std::size_t path = 0;
    for (std::size_t index = 1; index < offered.back().size(); ++index) {
        if (offered.back()[index].cost < offered.back()[path].cost) path = index;
    }
    const Placement placement = beam.traceBack();
    ASSERT_EQ(placement.size(), kEvents);
    for (std::size_t event = kEvents; event-- > 0;) {
        ASSERT_EQ(placement[event].q, offered[event][path].q) << "event " << event;
        path = offered[event][path].back;
    }
}

}  // namespace
}  // namespace rilvo::quantize
