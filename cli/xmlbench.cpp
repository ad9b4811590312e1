/*
 * Builds one synthetic step of the requested size and times only its conversion to preset text,
 * after the size has passed a range check.
 */
#include "cli/xmlbench.hpp"

#include <cstddef>
#include <optional>
#include <string>

#include "engine/daw/preset_writer.hpp"
#include "engine/model/decimal.hpp"
#include "engine/planning/step.hpp"
#include "platform/stopwatch.hpp"

namespace rilvo::cli {
namespace {

using platform::printLine;

constexpr std::int64_t kDefaultTerms = 240;

/// Terms of ten ticks, 50 ticks apart from tick 1000, over an octave of pitches; the step moves the notes it catches to
/// the nearest multiple of 120 ticks.
RVStep benchStep(std::int64_t termCount) {
    // Term 0 spans ticks 1000 to 1010 at pitch 60, term 1 spans 1050 to 1060 at pitch 61, and term
    // 12 starts at 1600, back at pitch 60.
    constexpr Tick kFirst = 1000;
    constexpr Tick kWidth = 10;
    constexpr Tick kSpacing = 50;
    constexpr std::int64_t kLowestPitch = 60;
    constexpr std::int64_t kPitchesUsed = 12;
    constexpr Tick kGrid = 120;
    RVStep step{.pos = RVOp::round(kGrid / 2, kGrid)};
    step.terms.reserve(static_cast<std::size_t>(termCount));
    for (std::int64_t term = 0; term < termCount; ++term) {
        step.terms.push_back({.lo = kFirst + kSpacing * term,
                              .hi = kFirst + kWidth + kSpacing * term,
                              .pitch = kLowestPitch + term % kPitchesUsed});
    }
    return step;
}

}  // namespace

bool xmlBench(platform::Words words) {
    // A missing word and one that is no integer both fall back to the default; a negative number
    // is an integer and goes on to the range check.
    const std::optional<std::int64_t> given = words.empty() ? std::nullopt : parseInteger(words.front());
    const std::int64_t termCount = given.value_or(kDefaultTerms);
    // Must come before the step is built: a negative count, cast to `size_t`, would ask `reserve`
    // for an enormous size.
    if (termCount < 0 || termCount > kMostBenchTerms) {
        printLine("xmlbench: the number of terms must lie between 0 and {}, not {}", kMostBenchTerms, termCount);
        return false;
    }
    const RVStep step = benchStep(termCount);
    // Created after the step, so that building the terms is not timed.
    const platform::Stopwatch stopwatch;
    const std::size_t byteCount = rvStepXML(step).size();
    const double seconds = stopwatch.seconds();
    printLine("Terms {}: {} bytes in {:.3f} s", termCount, byteCount, seconds);
    return true;
}

}  // namespace rilvo::cli
