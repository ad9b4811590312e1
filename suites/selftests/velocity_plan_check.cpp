/*
 * Replays velocity plans and compares the outcome with the changes that each plan promises in
 * `applied`. `checkLookAlikePlan` judges each note through `harmsNote`, then looks for pairs that
 * the filters may not separate: within such a pair the changes must agree, and selected notes
 * outside them must get exactly what they want as long as few distinct changes are in play.
 * `checkPhrasePlan` compares velocities only. Both stop early unless `applied` has an entry per
 * note, because the later checks index it by note.
 */
#include "suites/selftests/velocity_plan_check.hpp"

#include <algorithm>
#include <bitset>
#include <cstdlib>
#include <iterator>
#include <string_view>
#include <vector>

#include "engine/model/grouping.hpp"
#include "engine/planning/simulation.hpp"
#include "suites/cases/settings.hpp"
#include "suites/selftests/close_pairs.hpp"

namespace rilvo::suites {
namespace {

// The clamp limits the wish itself: with a ceiling of 127, a selected note of velocity 120 and
// delta 20 wants 7, not 20.
std::int64_t wantedChange(const RVVelPlanNote& note) {
    return note.selected ? clampVelocity(note.vel + note.delta) - note.vel : 0;
}

std::size_t distinctChanges(std::span<const RVVelPlanNote> notes) {
    std::bitset<2 * kMaxVelocity> seen;
    for (const RVVelPlanNote& note : notes) {
        const std::int64_t change = wantedChange(note);
        // Changes lie on both sides of zero, so they are shifted up to serve as bit indexes: -3
        // sets bit `kMaxVelocity - 3`. Notes that want no change are not counted.
        if (change != 0) seen.set(static_cast<std::size_t>(change + kMaxVelocity));
    }
    return seen.count();
}

/// The pairs that no filter on pitch, start and length is sure to separate.
std::vector<NotePair> findLookAlikes(const std::vector<RVVelPlanNote>& notes) {
    std::vector<NotePair> pairs = closePairs(notes, 1);
    // Lengths of 100 and 102 keep a pair, while 100 and 103 are far enough apart to drop it.
    std::erase_if(pairs,
                  [&](const NotePair& pair) { return std::abs(notes[pair.first].len - notes[pair.second].len) > 2; });
    return pairs;
}

/// A plan without one entry per note cannot be checked any further.
bool coversNotes(std::string_view kind, std::size_t caseIndex, const RVVelPlan& plan, std::size_t noteCount,
                 FailureList& failures) {
    if (plan.applied.size() == noteCount) return true;
    failures.add("{} {}: applied has {} entries for {} notes", kind, caseIndex, plan.applied.size(), noteCount);
    return false;
}

/// One case and the planner's answer.
struct Trial {
    std::size_t index;
    // Borrowed, like the two spans below, so a trial must not outlive the case, the notes and the
    // plan behind it.
    const LookAlikeCase& drawn;
    std::span<const RVVelPlanNote> notes;  ///< What the planner was told.
    std::span<const std::int64_t> applied;
};

bool harmsNote(const Trial& trial, std::size_t index, const RVSimNote& after, FailureList& failures) {
    const auto& [note, before] = trial.drawn.notes[index];
    const std::int64_t applied = trial.applied[index];
    const std::int64_t wanted = wantedChange(note);

    // Measured against the plan's promise, not the wish; whether the promise was a fair one is
    // left to `strayed`.
    const bool misplayed = after.vel != note.vel + applied;
    // Compared without a tolerance, since a velocity step has no business with either value.
    const bool moved = after.pos != before.pos || after.len != before.len;
    const bool intruded = !note.selected && applied != 0;
    // A change may fall short of the wish but not exceed or oppose it: for a wanted 7, applied
    // values from 0 to 7 pass, while 8 and -2 do not.
    const bool strayed = applied != 0 && (std::abs(wanted) < std::abs(applied) || (wanted > 0) != (applied > 0));
    const bool outOfRange = after.vel != clampVelocity(after.vel);

    if (misplayed) {
        failures.add(
            "case {} note {}: velocity {}, planned {} "
            "RVVelPlanNote(pos: {}, len: {}, pitch: {}, vel: {}, delta: {}, selected: {})",
            trial.index, index, after.vel, note.vel + applied, note.pos, note.len, note.pitch, note.vel, note.delta,
            note.selected);
    }
    if (moved) failures.add("case {} note {}: position or length changed", trial.index, index);
    if (intruded) failures.add("case {} note {}: unselected note changed", trial.index, index);
    if (strayed) failures.add("case {} note {}: applied {} for wanted {}", trial.index, index, applied, wanted);
    if (outOfRange) failures.add("case {} note {}: velocity out of range", trial.index, index);
    return misplayed || moved || intruded || strayed || outOfRange;
}

/// Notes that the steps cannot tell apart must have been promised the same change.
void checkLookAlikes(const Trial& trial, std::span<const NotePair> lookAlikes, FailureList& failures) {
    const std::span<const RVVelPlanNote> notes = trial.notes;
    for (const auto& [first, second] : lookAlikes) {
        // Different velocities tell a pair apart only in cases whose steps may filter on velocity.
        const bool separable = trial.drawn.velocityFilter && notes[first].vel != notes[second].vel;
        if (separable || trial.applied[first] == trial.applied[second]) continue;
        failures.add("case {}: look-alikes {}/{} got {} and {}", trial.index, first, second, trial.applied[first],
                     trial.applied[second]);
    }
}

void checkIsolatedNotes(const Trial& trial, std::span<const NotePair> lookAlikes, FailureList& failures) {
    const std::span<const RVVelPlanNote> notes = trial.notes;
    std::vector<bool> isolated(notes.size(), true);
    // One look-alike is enough to excuse both notes of the pair from an exact change.
    for (const auto& [first, second] : lookAlikes) isolated[first] = isolated[second] = false;
    for (std::size_t index = 0; index < notes.size(); ++index) {
        const std::int64_t wanted = wantedChange(notes[index]);
        if (!notes[index].selected || !isolated[index] || trial.applied[index] == wanted) continue;
        failures.add("case {} note {}: isolated note got {} instead of {}", trial.index, index, trial.applied[index],
                     wanted);
    }
}

// In such a pair the unselected note must keep its velocity, so unless velocity separates the two,
// its partner has to go without a change as well.
bool anyUnselected(std::span<const NotePair> pairs, std::span<const RVVelPlanNote> notes) {
    return std::any_of(pairs.begin(), pairs.end(), [&](const NotePair& pair) {
        return !notes[pair.first].selected || !notes[pair.second].selected;
    });
}

// These notes come without separate exact values, so the replay starts from the ticks that the
// planner was told.
RVSimNote onItsTicks(const RVVelPlanNote& note) {
    return {.pos = static_cast<double>(note.pos),
            .len = static_cast<double>(note.len),
            .pitch = note.pitch,
            .vel = note.vel};
}

}  // namespace

void ChangeTally::count(std::int64_t wantedChange, std::int64_t applied) {
    // Notes that want nothing would otherwise raise the share of exact changes without testing the
    // planner.
    if (wantedChange == 0) return;
    ++wanted;
    if (applied == wantedChange) ++exact;
}

double ChangeTally::exactPercent() const {
    // Three exact changes out of four wanted give 75.0; with none wanted, the divisor of 1 makes
    // it 0.
    return static_cast<double>(exact) * 100.0 / static_cast<double>(std::max<std::size_t>(wanted, 1));
}

// Returns true only if the replay harmed a note; the other faults reach the caller through
// `failures` alone.
bool checkLookAlikePlan(std::size_t caseIndex, const LookAlikeCase& drawn, const RVVelPlan& plan, LookAlikeTally& tally,
                        FailureList& failures) {
    const std::vector<RVVelPlanNote> notes = toldNotes(drawn.notes);
    tally.steps.count(plan.steps.size());
    if (std::ssize(plan.steps) > kStepLimit) failures.add("case {}: {} steps", caseIndex, plan.steps.size());
    if (!coversNotes("case", caseIndex, plan, notes.size(), failures)) return false;
    tally.notes += notes.size();

    const Trial trial{.index = caseIndex, .drawn = drawn, .notes = notes, .applied = plan.applied};
    const std::vector<RVSimNote> replayed = rvSimulateFull(truthOf(drawn.notes), plan.steps);
    bool harmed = false;
    for (std::size_t index = 0; index < notes.size(); ++index) {
        tally.changes.count(wantedChange(notes[index]), plan.applied[index]);
        // Called for each note even after a harmed one, so that the list gets the faults of them
        // all.
        if (harmsNote(trial, index, replayed[index], failures)) harmed = true;
    }

    const std::vector<NotePair> lookAlikes = findLookAlikes(notes);
    if (!lookAlikes.empty()) ++tally.withLookAlikes;
    if (anyUnselected(lookAlikes, notes)) ++tally.withUnselectedLookAlikes;
    checkLookAlikes(trial, lookAlikes, failures);

    // Beyond this many distinct changes the plan may approximate, so exactness is no longer
    // demanded of isolated notes.
    if (distinctChanges(notes) > kExactChanges) {
        ++tally.withManyChanges;
    } else {
        checkIsolatedNotes(trial, lookAlikes, failures);
    }

    for (const RVStep& step : plan.steps) {
        if (step.terms.empty() || step.idx.empty()) failures.add("case {}: empty step", caseIndex);
    }
    return harmed;
}

void checkPhrasePlan(std::size_t caseIndex, std::span<const RVVelPlanNote> notes, const RVVelPlan& plan,
                     PhraseTally& tally, FailureList& failures) {
    tally.steps.count(plan.steps.size());
    if (!coversNotes("real case", caseIndex, plan, notes.size(), failures)) return;

    const std::vector<RVSimNote> replayed = rvSimulateFull(mapped(notes, onItsTicks), plan.steps);
    for (std::size_t index = 0; index < notes.size(); ++index) {
        // The delta itself is taken as the wanted change here, without the selection and the clamp
        // of `wantedChange`.
        tally.changes.count(notes[index].delta, plan.applied[index]);
        const std::int64_t planned = notes[index].vel + plan.applied[index];
        if (replayed[index].vel == planned) continue;
        failures.add("real case {} note {}: velocity {}, planned {}", caseIndex, index, replayed[index].vel, planned);
    }
}

}  // namespace rilvo::suites
