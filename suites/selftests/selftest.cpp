#include "suites/selftests/selftest.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/daw/preset_writer.hpp"
#include "engine/planning/step_planner.hpp"
#include "platform/console.hpp"
#include "suites/cases/plan_cases.hpp"
#include "suites/selftests/close_pairs.hpp"
#include "suites/selftests/plan_check.hpp"
#include "suites/selftests/step_tally.hpp"

namespace rilvo::suites {
namespace {

constexpr std::size_t kCases = 4000;
/// Presets are written for a sample only, and only to show that the writer takes real plans.
constexpr std::size_t kCasesPerPresetRun = 500;
/// No filter is sure to tell notes of one pitch apart that start this close, so no plan can be asked to.
constexpr Tick kInseparable = 2;

}  // namespace

bool selftest() {
    PlanCases cases(PlanCases::Velocities::none);
    StepTally tally;
    for (std::size_t index = 0; index < kCases; ++index) {
        const PlanCase planCase = cases.next();
        const std::vector<RVPlanNote> notes = toldNotes(planCase.notes);
        if (!closePairs(notes, kInseparable).empty()) continue;

        const std::vector<RVStep> steps = rvMakePlan(notes);
        if (const std::optional<std::string> fault = firstPlanFault(index, planCase, steps)) {
            platform::printLine(*fault);
            return false;
        }
        tally.count(steps.size());
        if (index % kCasesPerPresetRun == 0) {
            for (const RVStep& step : steps) rvStepXML(step);
        }
    }
    platform::printLine("Planner ok: {} cases; steps on average {:.2f}, max {}", tally.plans, tally.average(),
                        tally.most);
    return true;
}

}  // namespace rilvo::suites
