#pragma once

#include <cstddef>
#include <functional>

namespace rilvo::platform {

/// Calls `body` once for every index below `count`, on all cores and in no fixed order, and returns when all are done.
/// An exception from any call is thrown again here.
void parallelFor(std::size_t count, const std::function<void(std::size_t)>& body);

}  // namespace rilvo::platform
