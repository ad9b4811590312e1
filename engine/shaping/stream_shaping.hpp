// Shapes the velocities of one stream of a track: its melody, or its accompaniment.
//
// The playing is read as a slow trend, a pattern that repeats in every bar, and a residual of accents and noise. Each
// is kept to its own degree; metric and agogic accents and, in the melody, the shape of each phrase are added.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/model/note.hpp"
#include "engine/shaping/velocity_params.hpp"

namespace rilvo {

struct StreamNote {
    Tick pos;
    Tick len;
    std::int64_t pitch;
    std::int64_t phrase;  ///< The accompaniment is all one phrase.
    double velocity;      ///< As played.
    double weight;        ///< Metric weight.
    Tick inBar;           ///< Distance from the bar line.
    Tick barLen;
};

using Stream = std::span<const StreamNote>;

/// The parameters, and the factor by which a track's level scales every amount of velocity in them.
struct Shaping {
    const RVVelParams& params;
    double dyn;  ///< Dynamic scale: the track's mean velocity against a reference, 0.5 to 1.2.
};

/// The change of velocity for each note of a stream in time order. The changes add up to zero.
std::vector<double> shapeStream(Stream stream, bool melody, Shaping shaping);

}  // namespace rilvo
