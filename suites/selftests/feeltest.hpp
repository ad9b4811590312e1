// The `feeltest` command.
#pragma once

namespace rilvo::suites {

/// Checks humanize and the offset planner on seeded and hand-made takes. Prints six summary lines, then the first
/// failures.
bool feelTest();

}  // namespace rilvo::suites
