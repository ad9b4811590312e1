/*
 * Derives bar and beat lengths from the signature at a tick, then grades a position by the
 * strongest line near it.
 */
#include "engine/shaping/velocity_meter.hpp"

#include <algorithm>

namespace rilvo {

RVVMeter rvvMeter(const SignatureMap& signatures, Tick tick) {
    const Signature signature = signatures.at(tick);
    const std::int64_t num = std::max<std::int64_t>(signature.num, 1);
    // With both numbers clamped, the unit and the bar last at least 1 tick, so the remainder below
    // never divides by zero.
    const Tick unit = kWholeNote / std::clamp<std::int64_t>(signature.den, 1, kWholeNote);
    const Tick barLen = num * unit;
    // Wider than `isCompound`, as the model was trained: 6/16 and 12/32 lay their accents on dotted beats too.
    const bool compound = signature.den >= 8 && num > 5 && num % 3 == 0;
    const std::int64_t beats = compound ? num / 3 : num;
    // 6/8 has two beats and so no half bar; 12/8 has four and gets one.
    return {.barStart = tick >= signature.start ? tick - (tick - signature.start) % barLen : signature.start,
            .barLen = barLen,
            .beatLen = compound ? 3 * unit : unit,
            .compound = compound,
            .halfBar = beats >= 4 && beats % 2 == 0 ? barLen / 2 : 0};
}

MetricLevel rvvLevel(Tick inBar, const RVVMeter& meter) {
    const auto onLineEvery = [&](Tick spacing) {
        // The shift covers both sides of a line: 20 ticks early gives 0, 20 late gives 40. A
        // spacing of 0, from a bar without a half-bar line, matches nothing.
        return spacing >= 1 && floorMod(inBar + kLineTolerance, spacing) <= 2 * kLineTolerance;
    };
    // Strongest first, since a bar line is also a beat line.
    if (onLineEvery(meter.barLen)) return MetricLevel::downbeat;
    if (onLineEvery(meter.halfBar)) return MetricLevel::midBar;
    if (onLineEvery(meter.beatLen)) return MetricLevel::beat;
    const Tick parts = meter.compound ? 3 : 2;
    if (onLineEvery(meter.beatLen / parts)) return MetricLevel::halfBeat;
    if (onLineEvery(meter.beatLen / (2 * parts))) return MetricLevel::quarterBeat;
    if (!meter.compound && (onLineEvery(meter.beatLen / 3) || onLineEvery(meter.beatLen / 6)))
        return MetricLevel::triplet;
    return MetricLevel::offGrid;
}

}  // namespace rilvo
