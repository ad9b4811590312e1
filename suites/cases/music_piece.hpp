// What the parts of a generated piece have in common: its bars, its tempo and the sway of its pulse.
#pragma once

#include <cmath>
#include <vector>

#include "engine/model/arithmetic.hpp"
#include "engine/model/note.hpp"
#include "engine/model/time_base.hpp"
#include "suites/cases/core_case.hpp"
#include "veltrain/rng.hpp"

namespace rilvo::suites {

struct Bar {
    Tick start;
    Metre metre;

    constexpr Tick length() const { return metre.num * kWholeNote / metre.den; }
    constexpr Tick end() const { return start + length(); }

    constexpr bool compound() const { return isCompound(metre.num, metre.den); }
    constexpr Tick beatLength() const { return countedBeat(metre.num, metre.den); }
};

/// The players' slow drift around the click. All in beats but the phase.
struct Wobble {
    double depth;
    double period;
    double phase;

    double appliedTo(double beat) const { return beat + depth * std::sin(phase + beat * kTwoPi / period); }
};

struct Piece {
    std::vector<Bar> bars;
    std::vector<RVTimeSig> timesig;
    std::vector<RVTempo> tempo;
    Wobble wobble;
    double swing;  ///< The share of a beat that the first of two swung notes takes.

    /// At the opening tempo, whatever changes follow.
    double beatsIn(double milliseconds) const { return tempo.front().bpm * milliseconds / kMsPerMinute; }
};

/// Two to nine bars, perhaps after some silent ones, with at most one change of metre.
Piece drawPiece(veltrain::VRng& rng);

}  // namespace rilvo::suites
