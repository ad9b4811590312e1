// One pass of the search: a Viterbi pass over the events, pruned to a beam.
//
// A path gives every event so far a place. Its cost adds up how unlikely the rhythm is and how badly it fits the
// playing, given the offset that the path has tracked. For each place of an event only the cheapest path to it lives
// on.
//
// Near-ties between paths are common and golden files record who wins: sums are formed in the order written, and of
// equal costs the first one wins.
#pragma once

#include <span>

#include "engine/quantize/beam.hpp"
#include "engine/quantize/params.hpp"
#include "engine/quantize/player_model.hpp"

namespace rilvo::quantize {

/// What one pass assumes about the playing.
struct Hypothesis {
    double noiseMs = 0.0;                ///< The spread of a single onset.
    double late0 = kParams.late0;        ///< The offset from which lateness costs, ms,
    double late_sd = kParams.late_sd;    ///< and the spread of that cost.
    GridPos offset = 0;                  ///< By how much the felt beat lies after the counted one.
    Style adj{};                         ///< Adjustment: what the piece's use of each phase class adds to its cost.
    const Articulation* gate = nullptr;  ///< What a duration says of the step after it, once a reading taught it.
    std::span<const OffsetEstimate> refined;  ///< Per event. If given, they replace the offsets that the paths track.
};

struct Reading {
    double cost;
    Placement placement;
};

/// The cheapest reading, in which every main event has a place. `beam` only lends its buffers.
Reading forward(const Ctx& ctx, const Hypothesis& hypothesis, Beam& beam);

}  // namespace rilvo::quantize
