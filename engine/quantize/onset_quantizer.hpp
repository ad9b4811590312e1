// Public. Infers the grid that one track was played against, and plans where its notes end. Times are in beats.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/model/note.hpp"

namespace rilvo {

struct RVCoreNote {
    double s;        ///< Start, beats.
    double e;        ///< End, beats.
    std::int64_t p;  ///< Pitch, as a MIDI note number.
    double v;        ///< Velocity as a fraction of 127; carried for callers, never read by the quantizer.
    bool sel;        ///< Selected: the quantizer may move it.
};

struct RVCoreInfo {
    double s;               ///< Start after quantizing; the played start, bit for bit, for a note that stays.
    std::int64_t group;     ///< The note's onset event, counted in time order; -1 for a note that cannot be used.
    std::string_view grid;  ///< "1/4", "1/8", "1/16", "1/32", "1/4T", "1/8T", "1/16T" or empty. Never dangles.
    bool grace;             ///< A grace or ornament note that has no grid point of its own.
};

/// One answer per note, in input order.
///
/// Accepts anything: a note whose start is not finite or beyond ±10^7 beats stays where it is, a `tempo` (bpm) that is
/// not a positive number counts as 120 and any other is held to 5...1000, and the signatures may come in any order.
std::vector<RVCoreInfo> rvQuantizeOnsetsInfo(std::span<const RVCoreNote> notes, double tempo,
                                             std::span<const RVTimeSig> timesig);

/// The end of every note once the starts have moved as `info` says (one entry per note). Unselected notes keep theirs.
///
/// `starts` mode keeps each played duration, cut only where the move would run it into the next note of its pitch, and
/// no shorter than 10 ms unless it was played shorter. `full` mode keeps a grace note's played duration, joins any
/// other note to an onset near its played end, or else rounds its duration to sixteenths or sixteenth triplets where
/// that is clear.
std::vector<double> rvPlanEnds(std::span<const RVCoreNote> notes, std::span<const RVCoreInfo> info, double tempo,
                               RVMode mode, RVOptions options);

}  // namespace rilvo
