// Judges a plan of the step planner by replaying it.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "engine/planning/step.hpp"
#include "suites/cases/plan_cases.hpp"

namespace rilvo::suites {

/// The diagnostic, of one or more lines, for the first fault of `steps`; nothing for a sound plan.
///
/// In a sound plan every start and length ends within the tick of its target, or stays exactly as it was where no
/// change is needed, and every step names a note that needs it.
std::optional<std::string> firstPlanFault(std::size_t caseIndex, const PlanCase& planCase,
                                          std::span<const RVStep> steps);

}  // namespace rilvo::suites
