// The records of the golden files: each holds the input of one engine call and its answer, so that the application's
// tests can repeat the call. The writers make that call themselves.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/planning/offset_planner.hpp"
#include "engine/planning/simulation.hpp"
#include "engine/planning/step_planner.hpp"
#include "engine/planning/velocity_planner.hpp"
#include "engine/quantize/onset_quantizer.hpp"
#include "engine/shaping/humanize.hpp"
#include "engine/shaping/velocity.hpp"
#include "suites/cases/core_case.hpp"
#include "suites/golden/json_text.hpp"
#include "veltrain/random_selection.hpp"

namespace rilvo::suites {

struct NamedStep {
    std::string name;  ///< That of its record, "/step" and its place in the plan.
    RVStep step;
};

/// The steps that one planner made in the course of an export. The preset file shows a sample of them.
using StepList = std::vector<NamedStep>;

/// The exception: its answer is there already, because later files build on it.
RawValue jCore(const CoreResult& result);

/// The onset quantizer's answer, and the note ends in `starts` mode and in `full` mode with and without `legatoKeep`.
RawValue jOnsets(std::string_view name, std::span<const RVCoreNote> notes, double bpm,
                 std::span<const RVTimeSig> timesig);

/// The members that end a record with steps: `truth`, and what either simulation makes of it.
Members jSim(std::span<const RVSimNote> truth, std::span<const RVStep> steps);

RawValue jMakePlan(std::string_view name, std::span<const RVPlanNote> notes, std::span<const RVSimNote> truth,
                   StepList& planned);
RawValue jPlanOffsets(std::string_view name, std::span<const RVOffsetNote> notes, std::int64_t maxSteps,
                      StepList& planned);
RawValue jPlanVel(std::string_view name, std::span<const RVVelPlanNote> notes, std::int64_t maxSteps,
                  bool velocityFilter, StepList& planned);

/// A record, and the answer in it for a planner to go on with.
struct Answered {
    RawValue record;
    std::vector<std::int64_t> answer;  ///< One offset, or one velocity, per note.
};

struct FeelCase {
    std::vector<RVFeelNote> notes;
    std::vector<RVTempo> tempo;
    std::vector<RVTimeSig> timesig;
    double strength;
    double humanize;
    RVEarlierEnds before;
};

/// The targets of a quantized take, in their order, ready to be humanized once `strength` and `humanize` are set.
FeelCase feelFromCore(const CoreResult& result);

Answered jFeel(std::string_view name, const FeelCase& take);

struct Shaping {
    double amount;
    bool trained;  ///< The trained parameters, or else the default ones.
    bool roles;    ///< Also records what the model takes each note for.
};

Answered jShape(std::string_view name, const veltrain::Selection& take, Shaping shaping);

/// Every parameter by its name.
RawValue jParams(const RVVelParams& params);

}  // namespace rilvo::suites
