// The `selftest` command.
#pragma once

namespace rilvo::suites {

/// Replays the step planner's plans for 4000 seeded takes. Prints a summary, or else the first fault and stops there.
bool selftest();

}  // namespace rilvo::suites
