/*
 * Runs a velocity model on random selections and gathers the outcome in one `RuleFindings`, whose
 * flags start true and stay false after the first breach. `checkSelection` calls the model at
 * full, zero and half amount and hands the results to the checks per note and per track.
 * Independence of note order is tried once, on the fixed `duet`. `vRuleChecks` wraps the engine's
 * model for this and prints the findings.
 */
#include "veltrain/rule_checks.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/model/grouping.hpp"
#include "engine/model/time_base.hpp"
#include "platform/console.hpp"
#include "veltrain/scenarios/notation.hpp"

namespace rilvo::veltrain {
namespace {

constexpr std::uint64_t kRandomState = 0x628A498D91AEFEF9;
constexpr int kSelections = 400;
constexpr std::int64_t kNumerators[] = {4, 3, 6, 12, 2, 5};

// Tolerances. The model scales its cap up for loud tracks, and rounds.
constexpr double kCapFactor = 1.2;
constexpr double kCapRounding = 1.01;
constexpr std::int64_t kHalfAllowance = 2;
constexpr double kLevelAllowance = 8.0;
/// The model leaves shorter tracks alone.
constexpr std::size_t kShortestTrack = 3;

// The three spans run parallel, one velocity per note in the same order; `full` and `half` must be
// at least as long as `played`.
void checkNotes(VelocitySpan played, VelocitySpan full, VelocitySpan half, double cap, RuleFindings& findings) {
    for (std::size_t note = 0; note < played.size(); ++note) {
        const std::int64_t change = std::abs(full[note] - played[note]);
        findings.largestChange = std::max(findings.largestChange, change);
        findings.range &= full[note] == clampVelocity(full[note]);
        // With a cap of 20 the limit is 20 * 1.2 + 1.01 = 25.01, so a change of 25 passes and 26
        // fails.
        findings.cap &= static_cast<double>(change) <= cap * kCapFactor + kCapRounding;
        findings.half &= std::abs(half[note] - played[note]) <= change + kHalfAllowance;
    }
}

void checkLevels(const Groups& tracks, VelocitySpan played, VelocitySpan full, RuleFindings& findings) {
    for (const IndexSpan track : tracks) {
        if (track.size() < kShortestTrack) continue;
        // Means let opposite changes cancel: one note up by 10 and another down by 10 leave no
        // shift.
        const double shift = std::abs(meanVelocity(played, track) - meanVelocity(full, track));
        findings.largestShift = std::max(findings.largestShift, shift);
        findings.level &= shift <= kLevelAllowance;
    }
}

void checkSelection(const VelocityModel& model, const Selection& selection, double cap, RuleFindings& findings) {
    const Velocities played = velocitiesOf(selection.notes);
    const Velocities full = model(selection, 1.0);
    // `&=` has no short circuit, so the model is called again even after an earlier breach. The
    // comparison is exact, with no tolerance.
    findings.deterministic &= model(selection, 1.0) == full;
    findings.unchanged &= model(selection, 0.0) == played;
    checkNotes(played, full, model(selection, 0.5), cap, findings);
    checkLevels(groupByTrack(selection.notes), played, full, findings);
}

/// Two bars of sixteenths on each of two tracks, the tracks taking turns note by note, with scattered pitches and
/// velocities: from one note to the next a fifth up, folded into the octave from middle C, and 37 steps louder, folded
/// into 50...109.
Selection duet() {
    constexpr std::int64_t kTracks = 2;
    constexpr std::int64_t kNotes = 64;
    constexpr Tick kDetached = 110;  ///< A little shorter than a sixteenth.
    constexpr std::int64_t kMiddleC = 60;
    constexpr std::int64_t kSoftest = 50;
    constexpr std::int64_t kVelocityStep = 37;
    constexpr std::int64_t kVelocities = 60;
    Selection selection{.tempo = {kDefaultTempo}, .timesig = {kDefaultTimeSig}};
    for (std::int64_t index = 0; index < kNotes; ++index) {
        // The first notes have velocities 50, 87, 64 and 101. Two neighbours share a position but
        // differ in track, so no two notes agree in both, and reversing the list leaves no ties
        // within a track.
        selection.notes.push_back({.track = index % kTracks,
                                   .pitch = kMiddleC + kFifth * index % kOctave,
                                   .pos = index / kTracks * kSixteenth,
                                   .len = kDetached,
                                   .vel = kSoftest + kVelocityStep * index % kVelocities});
    }
    return selection;
}

bool ignoresNoteOrder(const VelocityModel& model) {
    Selection selection = duet();
    const Velocities forward = model(selection, 1.0);
    std::reverse(selection.notes.begin(), selection.notes.end());
    const Velocities backward = model(selection, 1.0);
    // Reading `backward` from its end pairs the results for the same note again. Passing both ends
    // makes a result of another length count as a failure.
    return std::equal(forward.begin(), forward.end(), backward.rbegin(), backward.rend());
}

}  // namespace

// `cap` has to be the one that `model` works with, since it can't be read from the function. One
// generator runs through the whole loop, so each selection depends on the draws before it.
RuleFindings checkRules(const VelocityModel& model, double cap) {
    RuleFindings findings;
    VRng rng(kRandomState);
    for (int count = 0; count < kSelections; ++count) {
        const Selection selection = randomSelection(rng, kNumerators);
        checkSelection(model, selection, cap, findings);
    }
    findings.order = ignoresNoteOrder(model);
    return findings;
}

bool vRuleChecks(const RVVelParams& params) {
    const auto model = [&](const Selection& selection, double amount) {
        return rvShapeVelocities(selection.notes, selection.tempo, selection.timesig, amount, params);
    };
    const RuleFindings found = checkRules(model, params.cap);
    // Printed whether or not the rules held, so the largest change and shift also show how near a
    // passing model came to the limits.
    platform::printLine(
        "\nRules on {} random selections: deterministic {}, amount 0 = unchanged {}, 1…127 {}, "
        "change ≤ cap {} (largest {}), half amount ≤ full {}, track level kept {} (largest shift {:.1f}), "
        "independent of note order {}",
        kSelections, found.deterministic, found.unchanged, found.range, found.cap, found.largestChange, found.half,
        found.level, found.largestShift, found.order);
    return found.allHeld();
}

}  // namespace rilvo::veltrain
