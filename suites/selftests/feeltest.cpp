/*
 * Runs the passes of the command in turn, gathers their faults in one `FailureList`, and prints
 * the summary after the last check. The drawing passes share one generator, so each continues
 * where the one before stopped. A fault ends nothing early: the later passes and the summary still
 * run, and only an empty list at the end makes the result true.
 */
#include "suites/selftests/feeltest.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "engine/model/time_base.hpp"
#include "engine/shaping/humanize.hpp"
#include "platform/console.hpp"
#include "suites/cases/feel_takes.hpp"
#include "suites/cases/lcg_rng.hpp"
#include "suites/cases/settings.hpp"
#include "suites/selftests/failure_list.hpp"
#include "suites/selftests/feel_fine_pass.hpp"
#include "suites/selftests/feel_fixed_cases.hpp"
#include "suites/selftests/feel_phrase_pass.hpp"
#include "suites/selftests/feel_rule_pass.hpp"
#include "suites/selftests/feel_stability.hpp"

namespace rilvo::suites {
namespace {

using platform::printLine;

// Being fixed, it brings the same takes on each run, so a failure can be repeated.
constexpr std::uint64_t kSeed = 12345;

void printFineLine(const FineTally& fine) {
    printLine(
        "Fine pass: {} cases, errors {}, max steps {}, plans that did not fit {}, unisons split {}, "
        "left on the grid {} of {} notes",
        fine.steps.plans, fine.errors, fine.steps.most, fine.unfitted, fine.splitUnisons, fine.leftOnGrid,
        fine.checkedNotes);
}

/// What an amount means to a musician. The first note opens the phrase and never moves, so it is left out.
void printAmountLine(double humanize) {
    const FeelScenario line = eighthNotesScenario();
    const std::vector<Tick> offsets = rvFeelOffsets(line.notes, kSteadyTempo, {}, line.strength, humanize, {});
    // The scenario needs two notes or more, or the mean below would divide by zero.
    const std::span<const Tick> inner = std::span(offsets).subspan(1);
    double sumMs = 0.0;
    double largestMs = 0.0;
    for (const Tick offset : inner) {
        // Early and late offsets count alike. At 120 bpm a quarter note lasts 60000 / 120 = 500
        // ms, so an offset of a tenth of `rvPPQ` comes to 50 ms.
        const double ms = static_cast<double>(std::abs(offset)) * kMsPerMinute / kDefaultBpm / rvPPQ;
        sumMs += ms;
        largestMs = std::max(largestMs, ms);
    }
    printLine("Humanize {:3.0f}%: mean {:.1f} ms, max {:.1f} ms (8th notes at 120 bpm)", humanize * 100.0,
              sumMs / static_cast<double>(inner.size()), largestMs);
}

void printHumanizeLine(const Determinism& determinism, const RuleTally& rules) {
    printLine(
        "Humanize: deterministic {}, within limits {}, stable {}; rules on {} notes: {}, after planning: {}; "
        "put back on the grid by rule conflicts {}; plan moved {}, kept {}, empty plans with kept notes {}",
        determinism.deterministic, determinism.withinLimits, determinism.stable, rules.notes, rules.humanized.text(),
        rules.planned.text(), rules.settled, rules.moved, rules.kept, rules.emptyPlans);
}

void printPhraseLine(const PhraseStartTally& phrases, const SplitRunTally& splitRuns) {
    printLine(
        "Phrase starts: {} checked, {} moved towards the grid for a legato line, {} moved by rule conflicts; "
        "{} of {} other notes humanized ({} of {} at 100 %); two runs = one run in {} of {}",
        phrases.checked, phrases.towardsGrid, phrases.conflicts, phrases.inner.humanized, phrases.inner.all,
        phrases.innerAtFullStrength.humanized, phrases.innerAtFullStrength.all, splitRuns.equal, kSplitRuns);
}

}  // namespace

bool feelTest() {
    LcgRng rng(kSeed);
    FailureList failures;

    const FineTally fine = finePass(rng);
    fine.listFailures(failures);
    // Draws nothing from `rng`, so its place among the passes does not affect their takes.
    const Determinism determinism = determinismChecks();
    determinism.listFailures(failures);
    const RuleTally rules = rulePass(rng);
    rules.listFailures(failures);
    // The pass takes the list too, as it reports moved starts at full strength while it runs;
    // `listFailures` follows with what the tally holds.
    const PhraseStartTally phrases = phraseStartPass(rng, failures);
    phrases.listFailures(failures);
    const SplitRunTally splitRuns = splitRunPass(rng);
    splitRuns.listFailures(failures);
    checkFixedFeelCases(failures);

    printFineLine(fine);
    // Three amounts give three lines, which with the three other calls makes the six of the
    // summary.
    for (const double humanize : {0.25, 0.5, 1.0}) printAmountLine(humanize);
    printHumanizeLine(determinism, rules);
    printPhraseLine(phrases, splitRuns);
    failures.print();
    return failures.empty();
}

}  // namespace rilvo::suites
