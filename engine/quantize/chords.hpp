// Third stage: which heads are one onset. A chord or a roll is placed as a whole, and a grace note by itself.
#pragma once

#include <vector>

#include "engine/quantize/figures.hpp"

namespace rilvo::quantize {

/// Every head is in exactly one chord, even if that holds nothing else.
struct Chords {
    Groups heads;                 ///< The chords by time, each in the order of the heads.
    std::vector<double> times;    ///< Per chord: the time that its grid point is fitted to.
    Indices ofHead;               ///< Per head: its chord.
    std::vector<Figure> figures;  ///< Per head. A grace note that turned out to be part of a chord is a main note here.
};

Chords findChords(const Onsets& onsets, std::vector<Figure> figures);

}  // namespace rilvo::quantize
