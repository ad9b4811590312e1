// What the search answers: a reading of the events as positions on the grid.
#pragma once

#include <vector>

#include "engine/quantize/grid.hpp"

namespace rilvo::quantize {

struct Place {
    static constexpr GridPos kNowhere = -2 * kOpen;

    GridPos q = kNowhere;  ///< Nowhere for a grace event that stays one.
    bool trip = false;     ///< Fitted to the triplet grid.
    bool nach = false;     ///< Trails on the grid point of the event before.

    bool onGrid() const { return q != kNowhere; }
};

/// One place per event. The positions need not ascend.
using Placement = std::vector<Place>;

}  // namespace rilvo::quantize
