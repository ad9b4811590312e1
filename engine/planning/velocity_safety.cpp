/*
 * Replays the steps in order over the planned notes and gives up at the first one that breaks a
 * rule. Each step claims the notes it names, then its terms are tested against the notes it did
 * not claim, at the velocities left by the steps so far. A last pass compares the end velocities
 * with the plan, so a planned change that no step made fails too.
 */
#include "engine/planning/velocity_safety.hpp"

#include <algorithm>
#include <cstddef>

#include "engine/model/grouping.hpp"
#include "engine/planning/look_alikes.hpp"
#include "engine/planning/pitch_index.hpp"

namespace rilvo {
namespace {

bool onlyAddsVelocity(const RVStep& step) {
    return step.vel && step.vel->kind == RVOp::Kind::add && step.vel->value != 0 && !step.pos && !step.len;
}

// Keeps views of the notes and changes and the addresses of steps, so all must outlive it. A
// refused step leaves its claims behind.
class Replay {
public:
    Replay(std::span<const RVVelPlanNote> notes, std::span<const std::int64_t> applied)
        : notes_(notes), applied_(applied), starts_(notes, &RVVelPlanNote::pos), namedBy_(notes.size(), nullptr) {}

    /// False if the step is not safe.
    bool apply(const RVStep& step) {
        if (!onlyAddsVelocity(step)) return false;
        for (const std::size_t note : step.idx) {
            // A note listed twice in one step fails here too, as its first mention has already
            // claimed it.
            if (note >= notes_.size() || namedBy_[note] != nullptr) return false;
            if (!notes_[note].selected || applied_[note] != step.vel->value) return false;
            namedBy_[note] = &step;
        }
        return std::all_of(step.terms.begin(), step.terms.end(),
                           [&](const RVTerm& term) { return sparesOutsiders(term, step); });
    }

    bool endsAsPlanned() const {
        for (std::size_t note = 0; note < notes_.size(); ++note) {
            const std::int64_t planned = notes_[note].vel + applied_[note];
            // A velocity of 120 with +10 plans 130, which the clamp would alter, so the plan
            // fails.
            if (velocityOf(note) != planned || clampVelocity(planned) != planned) return false;
        }
        return true;
    }

private:
    std::int64_t velocityOf(std::size_t note) const {
        return notes_[note].vel + (namedBy_[note] != nullptr ? applied_[note] : 0);
    }

    bool sparesOutsiders(const RVTerm& term, const RVStep& step) const {
        if (!term.pitch || !term.lenLo || !term.lenHi) return false;
        const NoteStarts places = starts_.between(*term.pitch, term.lo, term.hi + kFilterRoom);
        return std::none_of(places.begin(), places.end(), [&](const NoteStart& place) {
            const Tick len = notes_[place.note].len;
            // Order matters: a note raised from 60 to 64 by an earlier step is now caught by a
            // term for 64.
            return namedBy_[place.note] != &step && *term.lenLo <= len && len <= *term.lenHi + kFilterRoom &&
                   (!term.vel || *term.vel == velocityOf(place.note));
        });
    }

    std::span<const RVVelPlanNote> notes_;
    std::span<const std::int64_t> applied_;
    PitchIndex starts_;
    std::vector<const RVStep*> namedBy_;
};

}  // namespace

bool rvVelPlanIsSafe(std::span<const RVVelPlanNote> notes, std::span<const RVStep> steps,
                     std::span<const std::int64_t> applied) {
    if (applied.size() != notes.size()) return false;
    Replay replay(notes, applied);
    for (const RVStep& step : steps) {
        if (!replay.apply(step)) return false;
    }
    return replay.endsAsPlanned();
}

}  // namespace rilvo
