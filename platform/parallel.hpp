#pragma once

#include <cstddef>
#include <functional>

namespace rilvo::platform {

/// Calls `body` once for every index below `count`, on all cores and in no fixed order, and returns when all are done.
/// The calling thread takes part; the other cores are served by one set of workers that the first call starts and
/// that lives, asleep between loops, until the process ends. Each worker takes the range in chunks. Several threads
/// may call at once. A call from inside `body` runs its loop on that thread alone. An exception from any call is
/// thrown again here, after the iterations already begun have ended; the ones not yet begun may be skipped.
void parallelFor(std::size_t count, const std::function<void(std::size_t)>& body);

}  // namespace rilvo::platform
