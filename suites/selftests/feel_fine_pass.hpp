// The pass of `feeltest` that gives the offset planner offsets far wilder than humanize makes.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/planning/offset_planner.hpp"
#include "engine/planning/simulation.hpp"
#include "suites/cases/lcg_rng.hpp"
#include "suites/cases/planning_note.hpp"
#include "suites/selftests/failure_list.hpp"
#include "suites/selftests/step_tally.hpp"

namespace rilvo::suites {

struct FineCase {
    std::vector<PlanningNote<RVOffsetNote>> notes;
};

struct FineTally {
    StepTally steps;
    std::size_t errors = 0;        ///< Plans with too many steps or a misplaced note.
    std::size_t unfitted = 0;      ///< Plans that gave up.
    std::size_t splitUnisons = 0;  ///< Pairs of one pitch, at most a tick apart, that got different offsets.
    std::size_t leftOnGrid = 0;    ///< Notes that wanted an offset and got none.
    std::size_t checkedNotes = 0;

    /// Replays `plan` and counts what it does, up to the first misplaced note.
    void count(const FineCase& drawn, const RVOffsetPlan& plan);
    void listFailures(FailureList& failures) const;
};

FineTally finePass(LcgRng& rng);

}  // namespace rilvo::suites
