#include "engine/planning/split_unit.hpp"

#include <algorithm>
#include <cstddef>
#include <span>

#include "engine/model/arithmetic.hpp"

namespace rilvo {
namespace {

/// The steps that ascending `offsets` cost with `unit`. Stops counting once they exceed `budget`.
/// `lastUnitOf` tells for each fine part the last unit that needed it, which saves clearing a set for every unit.
std::int64_t countSteps(std::span<const Tick> offsets, Tick unit, std::int64_t budget, std::span<Tick> lastUnitOf) {
    std::int64_t steps = 0;
    Tick lastCoarse = 0;
    lastUnitOf[0] = unit;  // a fine part of 0 is free
    for (const Tick offset : offsets) {
        const Tick fine = floorMod(offset, unit);
        const Tick coarse = offset - fine;
        if (coarse != lastCoarse && coarse != 0) ++steps;
        lastCoarse = coarse;
        Tick& lastUnit = lastUnitOf[static_cast<std::size_t>(fine)];
        if (lastUnit != unit) ++steps;
        lastUnit = unit;
        if (steps > budget) break;
    }
    return steps;
}

}  // namespace

std::optional<Tick> findSplitUnit(std::vector<Tick> offsets, Tick largestUnit, std::int64_t maxSteps) {
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());

    std::vector<Tick> lastUnitOf(static_cast<std::size_t>(largestUnit));
    std::optional<Tick> cheapest;
    std::int64_t budget = maxSteps;
    for (Tick unit = 2; unit <= largestUnit; ++unit) {
        const std::int64_t steps = countSteps(offsets, unit, budget, lastUnitOf);
        if (steps > budget) continue;
        cheapest = unit;
        budget = steps - 1;
    }
    return cheapest;
}

}  // namespace rilvo
