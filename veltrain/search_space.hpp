// The parameters that training may change, and how far.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/shaping/velocity_params.hpp"

namespace rilvo::veltrain {

/// One trained parameter and the range that the search keeps it in.
struct VSpec {
    std::string_view name;    ///< As the engine names the field.
    double RVVelParams::*kp;  ///< The parameter.
    double lo;                ///< The lowest value that the search gives it.
    double hi;                ///< The highest.

    constexpr double width() const { return hi - lo; }
    constexpr double clamp(double value) const { return std::clamp(value, lo, hi); }
};

/// A row of `vSpecs`, under the name that the engine gives the parameter.
constexpr VSpec tuned(double RVVelParams::*parameter, double lo, double hi) {
    const auto& field = *std::find_if(rvVelParamFields.begin(), rvVelParamFields.end(),
                                      [&](const RVVelParamField& row) { return row.member == parameter; });
    return {.name = field.name, .kp = parameter, .lo = lo, .hi = hi};
}

/// In the order of the search. Only `cap` and `life` are never trained.
inline constexpr std::array vSpecs{
    tuned(&RVVelParams::wMid, 0, 1),
    tuned(&RVVelParams::wBeat, 0, 1),
    tuned(&RVVelParams::wHalf, 0, 1),
    tuned(&RVVelParams::wQuarter, 0, 1),
    tuned(&RVVelParams::wFine, 0, 1),
    tuned(&RVVelParams::wTriplet, 0, 1),
    tuned(&RVVelParams::metricGain, 0, 25),
    tuned(&RVVelParams::syncopation, 0, 1),
    tuned(&RVVelParams::ostinatoBoost, 0, 1.5),
    tuned(&RVVelParams::patternShrink, 0.2, 8),
    tuned(&RVVelParams::patternKeep, 0.5, 1.6),
    tuned(&RVVelParams::priorTrust, 0.5, 15),
    tuned(&RVVelParams::priorAgree, 0, 1),
    tuned(&RVVelParams::trendWidth, 1.5, 6),
    tuned(&RVVelParams::trendGain, 1, 1.5),
    tuned(&RVVelParams::noiseKeep, 0, 1),
    tuned(&RVVelParams::accentKeep, 0, 1.3),
    tuned(&RVVelParams::dipKeep, 0, 1.2),
    tuned(&RVVelParams::noiseThreshold, 2, 15),
    tuned(&RVVelParams::pitchSlope, 0, 1.5),
    tuned(&RVVelParams::arc, -3, 8),
    tuned(&RVVelParams::climax, 0, 10),
    tuned(&RVVelParams::climaxBuild, 0.3, 4),
    tuned(&RVVelParams::climaxRelease, 0.3, 4),
    tuned(&RVVelParams::taper, 0, 15),
    tuned(&RVVelParams::taperStrong, 0, 1),
    tuned(&RVVelParams::agogic, -2, 5),
    tuned(&RVVelParams::voiceTop, -2, 8),
    tuned(&RVVelParams::voiceInner, -2, 6),
    tuned(&RVVelParams::voiceBass, -3, 6),
    tuned(&RVVelParams::balance, 0, 1),
    tuned(&RVVelParams::balanceGap, 0, 15),
    tuned(&RVVelParams::rangeMax, 1, 1.6),
    tuned(&RVVelParams::shapeTrust, 0, 1.5),
    tuned(&RVVelParams::minSpread, 0, 12),
};

}  // namespace rilvo::veltrain
