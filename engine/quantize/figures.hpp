// Second stage: trills and grace notes, which lean on a main note and must not be quantized one by one.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/quantize/onsets.hpp"

namespace rilvo::quantize {

/// The part that one head plays in a figure.
struct Figure {
    std::size_t main = kNone;       ///< The head that a grace or ornament note leads to; none for a main note.
    std::size_t chainNext = kNone;  ///< The grace note in between, if there is one.
    int chainDepth = 0;             ///< 1 for a grace note directly before its main note.
    bool ornament = false;          ///< Inside a trill or a like run.
    GridRange bounds;               ///< The entry and the exit of such a run must stay next to it.

    bool isMain() const { return main == kNone; }
    bool isGrace() const { return !isMain() && !ornament; }
};

/// One entry per head. A main note comes after the notes that lead to it.
std::vector<Figure> findFigures(const Onsets& onsets);

}  // namespace rilvo::quantize
