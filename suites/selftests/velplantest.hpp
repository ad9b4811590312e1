// The `velplantest` command.
#pragma once

namespace rilvo::suites {

/// Replays the velocity planner's plans for 4000 seeded takes and 300 shaped phrases, and probes the preset text of
/// velocity steps. Prints two summary lines, then the verdict or the first failures.
bool velPlanTest();

}  // namespace rilvo::suites
