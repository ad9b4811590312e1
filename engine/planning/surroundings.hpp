// The notes whose start windows can meet while the step planner moves them.
//
// A note that has not moved has a window of a tick on each side of `pos`. A moved note stands exactly on `tpos`.
#pragma once

#include <span>
#include <vector>

#include "engine/planning/look_alikes.hpp"
#include "engine/planning/pitch_index.hpp"
#include "engine/planning/step_planner.hpp"

namespace rilvo {

/// For each note, notes of its pitch; it may be among them itself.
class Surroundings {
public:
    explicit Surroundings(std::span<const RVPlanNote> notes)
        : starts_(notes, &RVPlanNote::pos),
          targets_(notes, &RVPlanNote::tpos),
          beside_(starts_.around(starts_, 2 * kFilterRoom)),
          arriving_(targets_.around(starts_, kFilterRoom)),
          atTarget_(starts_.around(targets_, kFilterRoom)) {}

    /// A copy would point into the original.
    Surroundings(const Surroundings&) = delete;
    Surroundings& operator=(const Surroundings&) = delete;

    /// Those that it meets while neither has moved.
    NoteStarts beside(std::size_t note) const { return beside_[note]; }
    /// Those that it meets if they move before it.
    NoteStarts arriving(std::size_t note) const { return arriving_[note]; }
    /// Those that it meets if it moves before them.
    NoteStarts atTarget(std::size_t note) const { return atTarget_[note]; }

private:
    PitchIndex starts_;
    PitchIndex targets_;
    std::vector<NoteStarts> beside_;
    std::vector<NoteStarts> arriving_;
    std::vector<NoteStarts> atTarget_;
};

}  // namespace rilvo
