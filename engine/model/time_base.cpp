/*
 * Both maps store, with each change, the latest time listed so far, which makes even an unsorted
 * list ascending and lets a lookup find the last change reached by binary search.
 */
#include "engine/model/time_base.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace rilvo {

TempoMap::TempoMap(std::span<const RVTempo> changes) {
    changes_.reserve(changes.size());
    double takesEffect = -std::numeric_limits<double>::infinity();
    for (const RVTempo& change : changes) {
        if (std::isnan(change.beat)) break;  // never reached, and so neither is any later change
        // Beats 0, 8, 4 take effect at 0, 8, 8: from beat 8 the third change rules and the second
        // never does.
        takesEffect = std::max(takesEffect, change.beat);
        changes_.push_back({.beat = takesEffect, .bpm = change.bpm});
    }
}

double TempoMap::bpmAt(Tick tick) const {
    // The tolerance lets a change whose beat was rounded slightly above the tick's still count as
    // reached.
    const double beat = toBeats(tick) + kSameTime;
    const auto ahead = std::partition_point(changes_.begin(), changes_.end(),
                                            [&](const RVTempo& change) { return change.beat <= beat; });
    return ahead == changes_.begin() ? kDefaultBpm : std::prev(ahead)->bpm;
}

SignatureMap::SignatureMap(std::span<const RVTimeSig> changes) {
    changes_.reserve(changes.size());
    Tick takesEffect = std::numeric_limits<Tick>::min();
    for (const RVTimeSig& change : changes) {
        const Tick start = toTicks(change.beat);
        takesEffect = std::max(takesEffect, start);
        // `start` keeps the change's own tick even when it takes effect later, so bars still count
        // from there. Beats 8 and 4 give the second change start 1920 but effect from 3840.
        changes_.push_back(
            {.takesEffect = takesEffect, .signature = {.start = start, .num = change.num, .den = change.den}});
    }
}

Signature SignatureMap::at(Tick tick) const {
    const auto ahead = std::partition_point(changes_.begin(), changes_.end(),
                                            [&](const Change& change) { return change.takesEffect <= tick; });
    if (ahead == changes_.begin()) return {.start = 0, .num = kDefaultTimeSig.num, .den = kDefaultTimeSig.den};
    return std::prev(ahead)->signature;
}

}  // namespace rilvo
