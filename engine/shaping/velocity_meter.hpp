// The metre as the velocity model hears it.
#pragma once

#include "engine/model/time_base.hpp"

namespace rilvo {

/// Not the `FeelMeter` of humanize: 6/16 is compound here, and every length is at least 1.
struct RVVMeter {
    Tick barStart;
    Tick barLen;
    Tick beatLen;   ///< The denominator's note, or three of them in a compound metre.
    bool compound;  ///< Counted in dotted beats: 6, 9, 12 ... of eighths or shorter notes, such as 6/8 and 6/16.
    Tick halfBar;   ///< 0 unless the bar has an even number of at least four beats.
};

RVVMeter rvvMeter(const SignatureMap& signatures, Tick tick);

/// The strongest line of the bar that a position lies on. Up to `quarterBeat`, a lower level is a stronger one.
enum class MetricLevel {
    downbeat,
    midBar,
    beat,
    halfBeat,     ///< In a compound metre, a third of the beat.
    quarterBeat,  ///< In a compound metre, a sixth.
    offGrid,
    triplet,  ///< In a simple metre only.
};

/// A position this close to a line lies on it.
inline constexpr Tick kLineTolerance = 20;

/// The level of the position `inBar` ticks after the bar line.
MetricLevel rvvLevel(Tick inBar, const RVVMeter& meter);

}  // namespace rilvo
