// What the search answers: a reading of the events as positions on the grid.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/quantize/grid.hpp"

namespace rilvo::quantize {

/// A position as a place holds it. A long take holds several placements at once, and 32 bits are enough: the notes lie
/// within ±10^7 beats, the search cuts every range that it considers to an event's bounds within ±kOpen, and
/// `kNowhere`, twice as far below, still fits.
using PlacePos = std::int32_t;

struct Place {
    static constexpr GridPos kNowhere = -2 * kOpen;

    PlacePos q = kNowhere;  ///< Its position on the grid; nowhere for a grace event that stays one.
    bool trip = false;      ///< Fitted to the triplet grid.
    bool nach = false;      ///< Trails on the grid point of the event before.

    bool onGrid() const { return q != kNowhere; }
};

static_assert(Place::kNowhere >= std::numeric_limits<PlacePos>::min() && kOpen <= std::numeric_limits<PlacePos>::max());

/// `position` is one that the search considers, or nowhere.
constexpr PlacePos placePos(GridPos position) {
    return static_cast<PlacePos>(position);
}

/// One place per event. The positions need not ascend.
using Placement = std::vector<Place>;

}  // namespace rilvo::quantize
