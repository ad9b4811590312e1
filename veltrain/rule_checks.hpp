// The rules that the velocity model keeps on any input.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/shaping/velocity_params.hpp"
#include "veltrain/random_selection.hpp"
#include "veltrain/velocities.hpp"

namespace rilvo::veltrain {

/// A flag is true when its rule held on every selection.
struct RuleFindings {
    bool deterministic = true;  ///< Equal calls give equal results.
    bool unchanged = true;      ///< Amount 0 changes nothing.
    bool range = true;          ///< Results lie in 1...127.
    bool cap = true;            ///< No note moves much further than the parameter of that name.
    bool half = true;           ///< Half the amount moves no note much further than the whole.
    bool level = true;          ///< A track stays about as loud as it was.
    bool order = true;          ///< The order in which the notes are listed makes no difference.
    std::int64_t largestChange = 0;
    double largestShift = 0.0;  ///< Of a track's mean velocity.

    bool allHeld() const { return deterministic && unchanged && range && cap && half && level && order; }
};

/// Gives one velocity per note of a selection.
using VelocityModel = std::function<Velocities(const Selection& selection, double amount)>;

/// Tries `model` on 400 random selections, the same on every run.
RuleFindings checkRules(const VelocityModel& model, double cap);

/// Checks the engine's model and prints one summary line. True when all rules held.
bool vRuleChecks(const RVVelParams& params);

}  // namespace rilvo::veltrain
