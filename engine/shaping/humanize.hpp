// Public. Gives quantized notes back some timing: a share of the playing, and the sway of a relaxed player.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "engine/model/note.hpp"

namespace rilvo {

struct RVFeelNote {
    std::int64_t track;
    std::int64_t pitch;
    Tick target;  ///< Start after quantizing.
    Tick played;  ///< Start as played.
    Tick end;     ///< End after quantizing.
};

/// By track: where the earlier material that is not being humanized ends. It tells whether a phrase is under way.
using RVEarlierEnds = std::map<std::int64_t, Tick>;

struct RVFeelResult {
    std::vector<Tick> offsets;  ///< To add to each note's `target`, in input order.
    std::int64_t settled = 0;   ///< The notes that were put back on the grid because no offset kept the rules.
};

/// `strength` is how far the notes go from the playing to the grid and `humanize` the amount of sway, both 0...1.
///
/// Every draw is seeded from the notes, so equal input gives equal offsets. Notes of one pitch and target stay
/// together, legato lines stay closed, repeated notes stay apart, and no note moves before tick 0.
RVFeelResult rvFeelOffsetsDetailed(std::span<const RVFeelNote> notes, std::span<const RVTempo> tempo,
                                   std::span<const RVTimeSig> timesig, double strength, double humanize,
                                   const RVEarlierEnds& before);

/// The offsets of `rvFeelOffsetsDetailed` alone.
std::vector<Tick> rvFeelOffsets(std::span<const RVFeelNote> notes, std::span<const RVTempo> tempo,
                                std::span<const RVTimeSig> timesig, double strength, double humanize,
                                const RVEarlierEnds& before);

/// For the tracks of `humanized`: the latest end of the unselected notes of `take` that start before the first target.
RVEarlierEnds rvEarlierEnds(std::span<const RVNote> take, std::span<const RVFeelNote> humanized);

}  // namespace rilvo
