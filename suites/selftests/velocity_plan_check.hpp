// Judges the plans of the velocity planner by replaying them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/planning/velocity_planner.hpp"
#include "suites/cases/look_alike_cases.hpp"
#include "suites/selftests/failure_list.hpp"
#include "suites/selftests/step_tally.hpp"

namespace rilvo::suites {

/// How many of the notes that wanted a change got exactly that change.
struct ChangeTally {
    std::size_t wanted = 0;
    std::size_t exact = 0;

    void count(std::int64_t wantedChange, std::int64_t applied);
    double exactPercent() const;
};

struct LookAlikeTally {
    StepTally steps;
    ChangeTally changes;
    std::size_t notes = 0;
    std::size_t withLookAlikes = 0;            ///< Cases, as are the next two.
    std::size_t withUnselectedLookAlikes = 0;  ///< One of a pair, or both, must not change.
    std::size_t withManyChanges = 0;           ///< More than `kExactChanges`.
};

struct PhraseTally {
    StepTally steps;
    ChangeTally changes;
};

/// Up to this many distinct changes, a note without a look-alike must get exactly what it wants.
inline constexpr std::size_t kExactChanges = 24;

/// Adds one case to `tally` and its faults to `failures`. True when the plan did harm to a note: it replays to another
/// velocity than it promises, changes a start, a length or an unselected note, or goes past or against a wanted change.
bool checkLookAlikePlan(std::size_t caseIndex, const LookAlikeCase& drawn, const RVVelPlan& plan, LookAlikeTally& tally,
                        FailureList& failures);

/// Adds one shaped phrase to `tally`, and to `failures` every note that replays to another velocity than promised.
void checkPhrasePlan(std::size_t caseIndex, std::span<const RVVelPlanNote> notes, const RVVelPlan& plan,
                     PhraseTally& tally, FailureList& failures);

}  // namespace rilvo::suites
