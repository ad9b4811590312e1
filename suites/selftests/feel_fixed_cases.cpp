#include "suites/selftests/feel_fixed_cases.hpp"

#include <span>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/model/time_base.hpp"
#include "engine/planning/offset_planner.hpp"
#include "engine/shaping/humanize.hpp"
#include "platform/number_text.hpp"
#include "suites/cases/feel_takes.hpp"
#include "suites/cases/settings.hpp"
#include "suites/selftests/feel_rules.hpp"

namespace rilvo::suites {
namespace {

using platform::shortestText;

std::vector<Tick> offsetsAt(const FeelScenario& scenario, double humanize) {
    return rvFeelOffsets(scenario.notes, kSteadyTempo, kCommonTime, scenario.strength, humanize, {});
}

RVOffsetPlan planFor(const FeelScenario& scenario, std::span<const Tick> offsets) {
    return rvPlanOffsets(offsetInput(scenario.notes, offsets), kStepLimit);
}

bool keepsRules(const FeelScenario& scenario, std::span<const Tick> offsets) {
    return feelTestViolations(scenario.notes, offsets, scenario.strength, kDefaultTimeSig).empty();
}

bool isSound(const FeelScenario& scenario, const RVOffsetPlan& plan) {
    return plan.fits && keepsRules(scenario, plan.applied);
}

std::string listText(std::span<const Tick> offsets) {
    return fmt::format("[{}]", fmt::join(offsets, ", "));
}

/// The double opens a phrase on its own track, so it stays on the grid and holds the repeated note there too.
void checkDoubledRepeat(FailureList& failures) {
    const FeelScenario scenario = doubledRepeatScenario();
    for (const double humanize : {0.3, 0.5, 0.7, 1.0}) {
        const std::vector<Tick> offsets = offsetsAt(scenario, humanize);
        if (!keepsRules(scenario, offsets) || offsets.back() != 0) {
            failures.add("case A h{}: {}", shortestText(humanize), listText(offsets));
        }
        const RVOffsetPlan plan = planFor(scenario, offsets);
        if (!isSound(scenario, plan))
            failures.add("case A plan h{}: {}", shortestText(humanize), listText(plan.applied));
    }
}

/// Asked to split a unison, the planner must still keep the rules.
void checkSplitUnison(FailureList& failures) {
    const FeelScenario scenario = doubledRepeatScenario();
    const RVOffsetPlan plan = planFor(scenario, kUnisonSplittingOffsets);
    if (!isSound(scenario, plan)) failures.add("case A2 plan: {}", listText(plan.applied));
}

/// Every note opens a phrase or is in unison with one that does, so there is nothing to plan.
void checkDoubledEnding(FailureList& failures) {
    const FeelScenario scenario = doubledEndingScenario();
    const std::vector<Tick> unmoved(scenario.notes.size());
    for (const double humanize : {0.3, 0.6, 1.0}) {
        const std::vector<Tick> offsets = offsetsAt(scenario, humanize);
        const RVOffsetPlan plan = planFor(scenario, offsets);
        if (offsets == unmoved && plan.fits && plan.keptOnGrid == 0 && plan.steps.empty()) continue;
        failures.add("case B h{}: {}, kept {}", shortestText(humanize), listText(offsets), plan.keptOnGrid);
    }
}

/// The early upbeat must not drag the downbeat that it is tied to ahead of the bar line.
void checkEarlyUpbeat(FailureList& failures) {
    const FeelScenario scenario = earlyUpbeatScenario();
    for (const double humanize : {0.2, 0.6, 1.0}) {
        const std::vector<Tick> offsets = offsetsAt(scenario, humanize);
        const Tick downbeat = offsets[1];
        if (keepsRules(scenario, offsets) && downbeat >= 0) continue;
        failures.add("case C h{}: {}", shortestText(humanize), listText(offsets));
    }
}

/// The sway of a legato line must not pull its first note off the grid.
void checkLegatoScale(FailureList& failures) {
    const FeelScenario scenario = legatoScaleScenario();
    for (const double humanize : {0.2, 0.6, 1.0}) {
        const std::vector<Tick> offsets = offsetsAt(scenario, humanize);
        if (keepsRules(scenario, offsets) && offsets.front() == 0) continue;
        failures.add("case D h{}: {}", shortestText(humanize), listText(offsets));
    }
}

}  // namespace

void checkFixedFeelCases(FailureList& failures) {
    checkDoubledRepeat(failures);
    checkSplitUnison(failures);
    checkDoubledEnding(failures);
    checkEarlyUpbeat(failures);
    checkLegatoScale(failures);
}

}  // namespace rilvo::suites
