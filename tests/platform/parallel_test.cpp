/*
 * Checks that parallelFor runs each index once, passes an exception on to its caller, and can be
 * nested or called from several threads together. Results are read after parallelFor returns, so
 * the tests also rely on it waiting for its iterations.
 */
#include "platform/parallel.hpp"

#include <atomic>
#include <numeric>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gmock/gmock.h>

namespace rilvo::platform {
namespace {

using testing::Each;

TEST(ParallelFor, CallsEveryIndexOnceForAnyCount) {
    for (const std::size_t count : {0, 1, 2, 15, 240, 10'007}) {
        // The counters are atomic because iterations may run on different threads. A count of 0
        // leaves the vector empty, and Each(1) then holds trivially.
        std::vector<std::atomic<int>> calls(count);
        parallelFor(count, [&](std::size_t index) { ++calls[index]; });
        EXPECT_THAT(std::vector<int>(calls.begin(), calls.end()), Each(1)) << count;
    }
}

TEST(ParallelFor, HandsAFailureToTheCallerAndServesTheNextLoop) {
    EXPECT_THROW(parallelFor(1000,
                             [](std::size_t index) {
                                 if (index == 700) throw std::runtime_error("iteration 700");
                             }),
                 std::runtime_error);
    // The full count of 1000 shows that the failed loop left nothing behind that stops or shortens
    // the next one.
    std::atomic<std::size_t> done = 0;
    parallelFor(1000, [&](std::size_t) { ++done; });
    EXPECT_EQ(done, 1000U);
}

TEST(ParallelFor, RunsLoopsStartedInsideALoopAndFromSeveralThreadsAtOnce) {
    constexpr std::size_t kOuter = 64;
    constexpr std::size_t kInner = 50;
    const auto nestedSum = [] {
        std::vector<std::size_t> sums(kOuter);
        parallelFor(kOuter, [&](std::size_t outer) {
            std::vector<std::size_t> inner(kInner);
            // Iterations write to separate elements, so the plain vectors need no lock.
            parallelFor(kInner, [&](std::size_t index) { inner[index] = outer * index; });
            sums[outer] = std::accumulate(inner.begin(), inner.end(), std::size_t{0});
        });
        return std::accumulate(sums.begin(), sums.end(), std::size_t{0});
    };
    // The sum of outer * index factors into 2016 * 1225 = 2469600.
    constexpr std::size_t kExpected = (kOuter * (kOuter - 1) / 2) * (kInner * (kInner - 1) / 2);
    std::vector<std::size_t> answers(4);
    std::vector<std::thread> callers;
    callers.reserve(answers.size());
    // The capture refers to the vector's element, not to the loop variable, so it stays valid
    // until the joins below.
    for (std::size_t& answer : answers) callers.emplace_back([&] { answer = nestedSum(); });
    for (std::thread& caller : callers) caller.join();
    EXPECT_THAT(answers, Each(kExpected));
}

}  // namespace
}  // namespace rilvo::platform
