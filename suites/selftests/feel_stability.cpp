/*
 * Runs humanize more than once on the same notes and compares the offsets. `determinismChecks`
 * takes one fixed scenario of chords, repeats it, and then cuts it short; `splitRunPass` draws
 * takes and runs each both whole and from its cut onwards, with `beforeTail` handed over for the
 * part ahead of the cut. Both only gather results, which `listFailures` turns into failures.
 */
#include "suites/selftests/feel_stability.hpp"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <vector>

#include "engine/shaping/humanize.hpp"
#include "suites/cases/feel_takes.hpp"
#include "suites/cases/settings.hpp"
#include "suites/selftests/feel_trial.hpp"

namespace rilvo::suites {
namespace {

constexpr double kHumanize = 0.6;
/// At `kHumanize` and 120 bpm, for notes played within 2 ticks.
constexpr Tick kLargestOffset = 54;

// The scenario needs at least this many notes, because `first` beyond the end of a span is
// undefined.
constexpr std::size_t kPrefixNotes = 30;
/// The last two chords of the prefix feel that nothing follows them.
constexpr std::ptrdiff_t kComparedNotes = 24;
/// Legato lines pass a change back along their whole length, so the prefix is taken from detached notes.
constexpr Tick kDetachedLength = 100;

bool tailAgrees(const SplitCase& drawn, std::span<const RVTimeSig> timesig) {
    const std::vector<Tick> whole =
        rvFeelOffsets(drawn.notes, kSteadyTempo, timesig, drawn.strength, drawn.humanize, {});
    const std::vector<Tick> tail =
        rvFeelOffsets(drawn.tail(), kSteadyTempo, timesig, drawn.strength, drawn.humanize, drawn.beforeTail());
    // With both ends given, `equal` also fails when the tail yields more or fewer offsets than the
    // whole has after the cut.
    return std::equal(whole.begin() + static_cast<std::ptrdiff_t>(drawn.cut), whole.end(), tail.begin(), tail.end());
}

}  // namespace

void Determinism::listFailures(FailureList& failures) const {
    if (!deterministic) failures.add("humanize not deterministic");
    if (!withinLimits) failures.add("humanize outside its limits");
    if (!stable) failures.add("prefix not stable");
}

Determinism determinismChecks() {
    const FeelScenario chords = chordsScenario();
    const auto offsetsOf = [&](std::span<const RVFeelNote> notes) {
        return rvFeelOffsets(notes, kSteadyTempo, {}, chords.strength, kHumanize, {});
    };
    const std::vector<Tick> firstRun = offsetsOf(chords.notes);
    const std::vector<Tick> secondRun = offsetsOf(chords.notes);

    std::vector<RVFeelNote> detached = chords.notes;
    // Only the prefix comparison uses these detached notes; the repeat and the limits are tested
    // on the scenario's own lengths.
    for (RVFeelNote& note : detached) note.end = note.target + kDetachedLength;
    const std::vector<Tick> whole = offsetsOf(detached);
    const std::vector<Tick> prefix = offsetsOf(std::span(detached).first(kPrefixNotes));

    return {.deterministic = firstRun == secondRun,
            .withinLimits = std::all_of(firstRun.begin(), firstRun.end(),
                                        [](Tick offset) { return std::abs(offset) <= kLargestOffset; }),
            .stable = std::equal(prefix.begin(), prefix.begin() + kComparedNotes, whole.begin())};
}

void SplitRunTally::listFailures(FailureList& failures) const {
    if (equal == kSplitRuns) return;
    failures.add("second run differs from one run in {} of {} cases", kSplitRuns - equal, kSplitRuns);
}

SplitRunTally splitRunPass(LcgRng& rng) {
    SplitRunTally tally;
    for (std::size_t index = 0; index < kSplitRuns; ++index) {
        // Even cases use the first meter of `feelTestMeters` and odd ones the second, passed as a
        // span of one.
        if (tailAgrees(splitCase(rng, index), feelTestMeters.subspan(index % 2, 1))) ++tally.equal;
    }
    return tally;
}

}  // namespace rilvo::suites
