#include "platform/memory.hpp"

#include <sys/resource.h>

namespace rilvo::platform {
namespace {

/// The unit of `ru_maxrss`: bytes on macOS, kibibytes on Linux.
#ifdef __APPLE__
constexpr std::int64_t kMaxRssUnit = 1;
#else
constexpr std::int64_t kMaxRssUnit = 1024;
#endif

}  // namespace

std::int64_t peakResidentBytes() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return static_cast<std::int64_t>(usage.ru_maxrss) * kMaxRssUnit;
}

}  // namespace rilvo::platform
