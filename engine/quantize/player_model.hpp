// What a first reading teaches about this player and this piece, for the next pass of the search to use.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engine/quantize/events.hpp"
#include "engine/quantize/placement.hpp"

namespace rilvo::quantize {

/// How much of a step the player usually holds a note for, and so what a note's duration says about the step after it.
class Articulation {
public:
    /// `usual` and `spread` describe the logarithm of duration over step.
    Articulation(const Ctx& ctx, double usual, double spread);

    /// The cost of a step of `distance` from the event before to `event`.
    double cost(std::size_t event, GridPos distance) const;

private:
    struct Row {
        double played = 0.0;  ///< The duration of the event before, grid units.
        double variance = 0.0;
        GridPos longest = 0;  ///< Any longer step is a rest, and costs as much as this one.
        double restCost = 0.0;
    };

    double surprise(const Row& row, GridPos distance) const;

    double usual_;
    std::vector<Row> rows_;
};

/// Nothing when the placement holds too few steps to learn from.
std::optional<Articulation> gateTables(const Ctx& ctx, const Placement& placement);

/// What to add to the cost of each phase class: less for those that the piece uses often, more for the others.
using Style = std::array<double, kPhaseClassCount>;

Style styleAdjust(const Ctx& ctx, const Placement& placement, GridPos offset);

/// How early or late the playing runs at an event, in beats.
struct OffsetEstimate {
    double mean;
    double var;
};

/// What is expected of the offset before any note has been heard.
OffsetEstimate priorOffset(double mb);

/// How much less certain the offset is at `event` than at the event before.
double driftInto(const Ctx& ctx, std::size_t event);

/// For each event, the offset as all other events show it, earlier and later ones. The variance includes that of a
/// single onset, whose spread is `sd` beats.
std::vector<OffsetEstimate> smooth(const Ctx& ctx, const Placement& placement, double sd);

}  // namespace rilvo::quantize
