// What the process holds in memory.
#pragma once

#include <cstdint>

namespace rilvo::platform {

/// The most that the process has held in physical memory at once since it started, in bytes: the high-water mark of
/// its whole life, not of any one piece of work.
std::int64_t peakResidentBytes();

}  // namespace rilvo::platform
