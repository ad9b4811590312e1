// `randomOp` and `randomSteps` of plan_cases.hpp. Nothing drawn is corrected: odd steps are the point.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "engine/model/arithmetic.hpp"
#include "suites/cases/plan_cases.hpp"

namespace rilvo::suites {
namespace {

using veltrain::VRng;

// Width 0 makes `hi` equal to `lo`.
constexpr Tick kWindowWidths[] = {0, 1, 2, 10, 500};
constexpr Tick kRoundGrids[] = {1920, 960, 480, 240, 160, 120, 80, 60, 40, 30, 20, 15, 10, 5, 7, 1};
constexpr RVOp::Kind kTimeOpKinds[] = {RVOp::Kind::round, RVOp::Kind::fixed, RVOp::Kind::add};

/// Both kinds reach past 0...127, to be clamped.
RVOp velocityOp(VRng& rng) {
    return rng.chance(0.6) ? RVOp::add(rng.between(-140, 140)) : RVOp::fixed(rng.between(-10, 140));
}

RVOp timeOp(VRng& rng) {
    const RVOp::Kind kind = rng.pick(kTimeOpKinds);
    if (kind == RVOp::Kind::fixed) return RVOp::fixed(rng.between(-100, 20000));
    if (kind == RVOp::Kind::add) return RVOp::add(rng.between(-600, 600));
    // The shift has a statement of its own because C++ leaves the order of evaluating arguments
    // open. As two arguments, the draws could swap between compilers.
    const Tick shift = rng.between(-500, 500);
    return RVOp::round(shift, rng.pick(kRoundGrids));
}

/// The note that a term aims at: mostly one of `notes`, else one that is not there.
RVSimNote randomAim(VRng& rng, std::span<const RVSimNote> notes) {
    // Testing for an empty list first spares the chance draw and keeps `pick` away from an empty
    // span.
    if (!notes.empty() && !rng.chance(0.2)) return rng.pick(notes);
    return {.pos = static_cast<double>(rng.between(-1000, 20000)), .len = 100.0, .pitch = 60, .vel = 64};
}

RVTerm randomTerm(VRng& rng, const RVSimNote& aim) {
    // The window starts 0 to 3 ticks below the floored start, so it may miss its aim. For a start
    // of 480.6 and a draw of 2, `lo` is 478: width 1 ends at 479, width 10 at 488.
    const Tick lo = floorToInt(aim.pos) - rng.below(4);
    RVTerm term{.lo = lo, .hi = lo + rng.pick(kWindowWidths)};
    if (rng.chance(0.8)) term.pitch = aim.pitch + (rng.chance(0.1) ? 1 : 0);
    if (rng.chance(0.5)) {
        // A length of 100 may give 98 to 98, which misses it, or 98 to 101. `lenHi` builds on
        // `lenLo`, so it has to come second.
        term.lenLo = floorToInt(aim.len) - rng.below(3);
        term.lenHi = *term.lenLo + rng.below(4);
    }
    if (rng.chance(0.3)) term.vel = aim.vel + (rng.chance(0.2) ? rng.between(-2, 2) : 0);
    return term;
}

RVStep randomStep(VRng& rng, std::span<const RVSimNote> notes) {
    RVStep step;
    step.terms.resize(static_cast<std::size_t>(rng.below(9)));
    for (RVTerm& term : step.terms) term = randomTerm(rng, randomAim(rng, notes));
    step.pos = randomOp(rng, /*vel=*/false);
    step.len = randomOp(rng, /*vel=*/false);
    step.vel = randomOp(rng, /*vel=*/true);
    step.idx.resize(static_cast<std::size_t>(rng.below(5)));
    // At least 1, so that `below` has a choice to draw from. Without notes, the drawn indices are
    // 0 and point at nothing.
    const std::int64_t choices = std::max<std::int64_t>(std::ssize(notes), 1);
    for (std::size_t& index : step.idx) index = static_cast<std::size_t>(rng.below(choices));
    return step;
}

}  // namespace

std::optional<RVOp> randomOp(VRng& rng, bool vel) {
    if (rng.chance(0.3)) return std::nullopt;
    return vel ? velocityOp(rng) : timeOp(rng);
}

std::vector<RVStep> randomSteps(VRng& rng, std::span<const RVSimNote> notes) {
    std::vector<RVStep> steps(static_cast<std::size_t>(rng.between(1, 6)));
    for (RVStep& step : steps) step = randomStep(rng, notes);
    return steps;
}

}  // namespace rilvo::suites
