/*
 * Replays a plan and describes its first fault in words. `firstPlanFault` goes through the notes
 * in order, has `judge` rate each start and then each length, and looks at the steps only once no
 * note is at fault. Two views of a note meet here: `RVPlanNote` holds the played and target values
 * in whole ticks, while `truth` holds the exact values that the replay starts from. The remaining
 * text helpers only build the diagnostic.
 */
#include "suites/selftests/plan_check.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <fmt/format.h>

#include "engine/model/arithmetic.hpp"
#include "engine/planning/simulation.hpp"
#include "platform/number_text.hpp"

namespace rilvo::suites {
namespace {

using platform::shortestText;

/// A start one tick late may stay, and so may a length one tick off either way.
bool mustMove(const RVPlanNote& note) {
    // For a target of 480, starts at 480 and 481 may stay, while 479 and 482 have to move.
    return note.pos != note.tpos && note.pos != note.tpos + 1;
}

bool mustResize(const RVPlanNote& note) {
    // For a target of 240, lengths from 239 to 241 may stay.
    return std::abs(note.tlen - note.len) > 1;
}

/// What a plan did to one start or length.
struct Change {
    Tick played;
    Tick target;
    // False also where the value is a tick off but tolerated.
    bool required;
    // Exact values around the replay; unlike the ticks above they may carry a fraction.
    double before;
    double after;
};

// `missed` is a change that did not land on its target, `disturbed` a value that was already right
// and moved all the same.
enum class Verdict { right, missed, disturbed };

Verdict judge(const Change& change) {
    constexpr double kUnchanged = 1e-9;
    const double drift = std::abs(change.after - change.before);
    // This has to come before the `floor` test: a drift from 480.2 to 480.7 stays within the
    // target's tick, yet a value already on target must not move.
    if (change.played == change.target) return drift <= kUnchanged ? Verdict::right : Verdict::disturbed;
    if (!change.required && drift < kUnchanged) return Verdict::right;
    // For a target of 480, anything from 480.0 up to but not including 481 is right. A tolerated
    // value that did move is held to this as well.
    return std::floor(change.after) == static_cast<double>(change.target) ? Verdict::right : Verdict::missed;
}

bool isNeeded(const RVStep& step, std::span<const PlanningNote<RVPlanNote>> notes) {
    return std::any_of(step.idx.begin(), step.idx.end(), [&](std::size_t index) {
        // One member in need justifies the whole step, but only in the part that the step changes:
        // a note that has to be resized does not justify a step that only moves. A step without
        // members is never needed.
        return (step.pos && mustMove(notes[index].note)) || (step.len && mustResize(notes[index].note));
    });
}

std::string noteText(const RVPlanNote& note) {
    return fmt::format("RVPlanNote(pos: {}, len: {}, pitch: {}, tpos: {}, tlen: {})", note.pos, note.len, note.pitch,
                       note.tpos, note.tlen);
}

std::string outcomeText(const RVPlanNote& note, const RVSimTiming& after) {
    return fmt::format("{} -> ({}, {})", noteText(note), shortestText(after.pos), shortestText(after.len));
}

std::string opText(const std::optional<RVOp>& op) {
    if (!op) return "nil";
    if (op->kind == RVOp::Kind::round) return fmt::format("round(c: {}, g: {})", op->c, op->g);
    // Any kind but `round` and `fixed` prints as `add`, so a new kind needs a branch of its own.
    return fmt::format("{}(value: {})", op->kind == RVOp::Kind::fixed ? "fixed" : "add", op->value);
}

std::string termText(const RVTerm& term) {
    const auto bound = [](const std::optional<std::int64_t>& value) { return value ? std::to_string(*value) : "nil"; };
    return fmt::format("RVTerm(lo: {}, hi: {}, pitch: {}, lenLo: {}, lenHi: {}, vel: {})", term.lo, term.hi,
                       bound(term.pitch), bound(term.lenLo), bound(term.lenHi), bound(term.vel));
}

/// The first few terms that could catch a note from `start`, before or after its move.
std::vector<std::string> nearbyTerms(const RVStep& step, Tick start) {
    constexpr std::size_t kShown = 4;
    constexpr Tick kEarlier = 2;  ///< Ticks before the start that a term may end.
    constexpr Tick kLater = 200;  ///< Ticks after it that a term may begin.
    std::vector<std::string> texts;
    for (const RVTerm& term : step.terms) {
        // A start of 1000 shows terms that end at 998 or later and begin at 1200 or earlier.
        const bool near = term.hi >= start - kEarlier && term.lo <= start + kLater;
        if (texts.size() < kShown && near) texts.push_back(termText(term));
    }
    return texts;
}

/// A wrong length usually comes from a step that was meant for a neighbour, so this shows the steps and the neighbours.
std::string surroundingsText(const PlanCase& planCase, std::size_t noteIndex, std::span<const RVStep> steps) {
    const RVSimNote& truth = planCase.notes[noteIndex].truth;
    std::string text = fmt::format("true (pos: {}, len: {}, pitch: {})", shortestText(truth.pos),
                                   shortestText(truth.len), truth.pitch);
    for (std::size_t index = 0; index < steps.size(); ++index) {
        const RVStep& step = steps[index];
        // A step with nearby terms that does not list the note as a member may have caught it by
        // mistake.
        const bool member = std::find(step.idx.begin(), step.idx.end(), noteIndex) != step.idx.end();
        text += fmt::format("\n  Step {}: pos {} len {} member {} nearby terms [{}]", index, opText(step.pos),
                            opText(step.len), member, fmt::join(nearbyTerms(step, floorToInt(truth.pos)), ", "));
    }
    // Played this close, or meant for nearly the same tick.
    constexpr Tick kNearPlayed = 60;
    constexpr Tick kNearTarget = 2;
    const RVPlanNote& note = planCase.notes[noteIndex].note;
    for (std::size_t index = 0; index < planCase.notes.size(); ++index) {
        const RVPlanNote& other = planCase.notes[index].note;
        // The note itself passes this test and is listed too.
        if (std::abs(other.pos - note.pos) < kNearPlayed || std::abs(other.tpos - note.tpos) < kNearTarget) {
            text += fmt::format("\n  Neighbor {}: {}", index, noteText(other));
        }
    }
    return text;
}

}  // namespace

std::optional<std::string> firstPlanFault(std::size_t caseIndex, const PlanCase& planCase,
                                          std::span<const RVStep> steps) {
    const std::vector<RVSimTiming> replayed = rvSimulate(truthOf(planCase.notes), steps);
    for (std::size_t index = 0; index < planCase.notes.size(); ++index) {
        const auto& [note, before] = planCase.notes[index];
        const RVSimTiming& after = replayed[index];
        const auto where = [&] { return fmt::format("case {} note {}", caseIndex, index); };

        const Verdict start = judge({.played = note.pos,
                                     .target = note.tpos,
                                     .required = mustMove(note),
                                     .before = before.pos,
                                     .after = after.pos});
        if (start == Verdict::missed) return fmt::format("POS error {}: {}", where(), outcomeText(note, after));
        if (start == Verdict::disturbed) return fmt::format("POS moved, {}", where());

        const Verdict length = judge({.played = note.len,
                                      .target = note.tlen,
                                      .required = mustResize(note),
                                      .before = before.len,
                                      .after = after.len});
        if (length == Verdict::missed) {
            return fmt::format("LEN error {}: {} {}", where(), outcomeText(note, after),
                               surroundingsText(planCase, index, steps));
        }
        if (length == Verdict::disturbed) return fmt::format("LEN changed, {}", where());
    }
    for (const RVStep& step : steps) {
        if (!isNeeded(step, planCase.notes)) return fmt::format("Step without a required note, case {}", caseIndex);
    }
    return std::nullopt;
}

}  // namespace rilvo::suites
