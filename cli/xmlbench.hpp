// How long the Logical Editor preset writer takes for one large step.
#pragma once

#include <cstdint>

#include "platform/console.hpp"

namespace rilvo::cli {

/// The largest number of terms that `xmlBench` times: some five gigabytes of preset text.
inline constexpr std::int64_t kMostBenchTerms = 1'000'000;

/// Times `rvStepXML` on one step of n terms, n from the first word (240 when it is missing or no decimal integer),
/// and prints "Terms <n>: <bytes> bytes in <seconds> s". A count below 0 or above `kMostBenchTerms` is refused.
bool xmlBench(platform::Words words);

}  // namespace rilvo::cli
