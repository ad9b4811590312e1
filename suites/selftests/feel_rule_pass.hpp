// The pass of `feeltest` that follows dense takes through humanize, the offset planner and the replay.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "engine/planning/offset_planner.hpp"
#include "engine/shaping/humanize.hpp"
#include "suites/cases/lcg_rng.hpp"
#include "suites/selftests/failure_list.hpp"
#include "suites/selftests/feel_trial.hpp"

namespace rilvo::suites {

/// How often each rule of `feelTestViolations` was broken.
class ViolationCounts {
public:
    void count(const FeelTrial& trial, std::span<const Tick> offsets);
    bool empty() const { return counts_.empty(); }
    /// `ok`, or a list such as `["legato gap": 1, "tick 0": 2]`.
    std::string text() const;

private:
    std::map<std::string_view, std::size_t> counts_;
};

struct RuleTally {
    std::size_t notes = 0;
    ViolationCounts humanized;   ///< In the offsets as humanize made them.
    ViolationCounts planned;     ///< In the offsets that the plans apply.
    std::int64_t settled = 0;    ///< Notes that humanize put back on the grid.
    std::int64_t kept = 0;       ///< Notes that the planner kept on the grid.
    std::size_t emptyPlans = 0;  ///< Plans without a step although a note wanted an offset.
    std::size_t moved = 0;       ///< Notes that a plan moves.
    std::size_t misplaced = 0;   ///< Notes that the replay does not put where their plan says.
    std::size_t unplanned = 0;   ///< Plans that gave up. They count toward nothing else.

    void countOffsets(const FeelTrial& trial, const RVFeelResult& feel);
    void countPlan(const FeelTrial& trial, const RVOffsetPlan& plan);
    void listFailures(FailureList& failures) const;
};

RuleTally rulePass(LcgRng& rng);

}  // namespace rilvo::suites
