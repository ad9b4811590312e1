#include "engine/quantize/decode.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "engine/quantize/beam_search.hpp"

namespace rilvo::quantize {
namespace {

/// The spread of a single onset, from a tight player to a loose one.
constexpr std::array kNoiseLevelsMs{5.0, 8.0, 12.0, 17.0, 24.0, 32.0};

/// The shifted grid is believed only if one event in this many lies on its beats.
constexpr std::ptrdiff_t kEventsPerShiftedBeat = 8;

struct Choice {
    Hypothesis hypothesis;
    Reading reading{.cost = std::numeric_limits<double>::infinity()};
};

Placement onTheirPins(const Ctx& ctx) {
    return mapped(ctx.ev, [&](const Event& event) {
        const GridPos pin = event.pin->position;
        return Place{.q = placePos(pin), .trip = !onStraightGrid(ctx.onsets.grid.barPhase(pin))};
    });
}

/// The noise level with the cheapest reading of those that `qualifies`.
template <class Qualifies>
Choice chooseNoise(const Ctx& ctx, Hypothesis hypothesis, Beam& beam, Qualifies qualifies) {
    Choice best;
    for (const double noiseMs : kNoiseLevelsMs) {
        hypothesis.noiseMs = noiseMs;
        Reading reading = forward(ctx, hypothesis, beam);
        if (reading.cost < best.reading.cost && qualifies(reading.placement)) best = {hypothesis, std::move(reading)};
    }
    return best;
}

/// Of the events that the search was free to place.
struct Census {
    std::size_t onEighths = 0;
    std::size_t between = 0;
};

Census censusOf(const Ctx& ctx, const Placement& placement) {
    Census census;
    for (std::size_t event = 0; event < placement.size(); ++event) {
        if (!placement[event].onGrid() || ctx.ev[event].hardPinned()) continue;
        ++(ctx.onsets.grid.barPhase(placement[event].q) % kEighth == 0 ? census.onEighths : census.between);
    }
    return census;
}

/// A single event between the eighths proves nothing.
constexpr std::size_t kFewestBetween = 2;

/// A take that never meets an eighth may be plain eighths, recorded with latency.
Choice considerLatency(const Ctx& ctx, Choice choice, Beam& beam) {
    const Census census = censusOf(ctx, choice.reading.placement);
    if (census.onEighths > 0 || census.between < kFewestBetween) return choice;
    Choice delayed = chooseNoise(ctx, {.late0 = kParams.late0_lat, .late_sd = kParams.late_sd_lat}, beam,
                                 [&](const Placement& placement) { return censusOf(ctx, placement).between == 0; });
    return std::move(choice.reading.cost > kParams.c_lat + delayed.reading.cost ? delayed : choice);
}

/// The player may have felt the beat on the off-beat.
Choice considerShiftedGrid(const Ctx& ctx, Choice choice, Beam& beam) {
    Choice shifted{choice.hypothesis};
    shifted.hypothesis.offset = kEighth;
    shifted.reading = forward(ctx, shifted.hypothesis, beam);
    if (choice.reading.cost <= kParams.c_phase + shifted.reading.cost) return choice;

    const Placement& placement = shifted.reading.placement;
    const auto placed =
        std::count_if(placement.begin(), placement.end(), [](const Place& place) { return place.onGrid(); });
    const auto onBeats = std::count_if(placement.begin(), placement.end(), [&](const Place& place) {
        return place.onGrid() && beatPhase(ctx.onsets.grid.barPhase(place.q), kEighth) == 0;
    });
    return std::move(onBeats >= 1 && kEventsPerShiftedBeat * onBeats >= placed ? shifted : choice);
}

/// Reads the take again with the offsets of hindsight, until no position changes.
Placement refine(const Ctx& ctx, Hypothesis hypothesis, Placement placement, Beam& beam) {
    const auto samePosition = [](const Place& left, const Place& right) { return left.q == right.q; };
    for (int round = 0; round < kParams.n_refine; ++round) {
        const std::vector<OffsetEstimate> offsets = smooth(ctx, placement, hypothesis.noiseMs * ctx.onsets.mb);
        hypothesis.refined = offsets;
        const Placement before = std::exchange(placement, forward(ctx, hypothesis, beam).placement);
        if (std::equal(before.begin(), before.end(), placement.begin(), samePosition)) break;
    }
    return placement;
}

}  // namespace

Placement decode(const Ctx& ctx) {
    if (std::all_of(ctx.ev.begin(), ctx.ev.end(), [](const Event& event) { return event.hardPinned(); }))
        return onTheirPins(ctx);

    Beam beam;
    Choice choice = chooseNoise(ctx, {}, beam, [](const Placement&) { return true; });
    choice = considerLatency(ctx, std::move(choice), beam);
    choice = considerShiftedGrid(ctx, std::move(choice), beam);

    Hypothesis adapted = choice.hypothesis;
    const std::optional<Articulation> articulation = gateTables(ctx, choice.reading.placement);
    adapted.gate = articulation ? &*articulation : nullptr;
    adapted.adj = styleAdjust(ctx, choice.reading.placement, adapted.offset);
    choice.reading.placement = Placement();  // learnt from, and no longer needed
    return refine(ctx, adapted, forward(ctx, adapted, beam).placement, beam);
}

}  // namespace rilvo::quantize
