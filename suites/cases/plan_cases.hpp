// Seeded inputs for the planners and the simulation. Every draw and its order is part of the golden files.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "engine/model/note.hpp"
#include "engine/planning/simulation.hpp"
#include "engine/planning/step.hpp"
#include "engine/planning/step_planner.hpp"
#include "suites/cases/lcg_rng.hpp"
#include "suites/cases/planning_note.hpp"
#include "veltrain/rng.hpp"

namespace rilvo::suites {

/// Up to half a tick lies between what the planner is told and what the workstation holds.
struct PlanCase {
    std::vector<PlanningNote<RVPlanNote>> notes;
};

/// The endless run of step planner cases: up to 60 notes each, played in one of five manners.
class PlanCases {
public:
    /// Whether the truth notes draw a velocity. That draw shifts all later ones, so the two runs soon differ.
    enum class Velocities { none, drawn };

    explicit PlanCases(Velocities velocities) : velocities_(velocities) {}

    PlanCase next();

private:
    Velocities velocities_;
    LcgRng rng_{42};
};

/// The first `count` of the `PlanCases` with velocities.
std::vector<PlanCase> selftestPlanCases(std::size_t count);

/// What the step planner is told to bring the notes of `take` to their `targets`, one note per target.
std::vector<RVPlanNote> planNotesFor(std::span<const RVNote> take, std::span<const RVTarget> targets);

/// The notes as the workstation might hold them before the edit, with drawn velocities.
std::vector<RVSimNote> truthFor(std::span<const RVPlanNote> notes, veltrain::VRng& rng);

/// Any operation or none, for velocities (`vel`) or else for positions and lengths.
std::optional<RVOp> randomOp(veltrain::VRng& rng, bool vel);

/// One to six steps such as no planner would make, most of whose terms aim at or just past one of `notes`.
std::vector<RVStep> randomSteps(veltrain::VRng& rng, std::span<const RVSimNote> notes);

/// The metres of the humanize cases, the common ones first.
inline constexpr auto feelMeters = std::to_array<RVTimeSig>(
    {{0.0, 4, 4}, {0.0, 6, 8}, {0.0, 3, 4}, {0.0, 12, 8}, {0.0, 9, 8}, {0.0, 2, 2}, {0.0, 5, 4}, {0.0, 7, 8}});

/// One of `feelMeters`, sometimes with a change to another; now and then no signature at all.
std::vector<RVTimeSig> randomTimesig(veltrain::VRng& rng);

/// A tempo of 60 to 180 bpm, sometimes with one change. `Rng` is `VRng` or `LcgRng`.
template <class Rng>
std::vector<RVTempo> randomTempo(Rng& rng) {
    const auto drawBpm = [&] { return rng.range(60.0, 180.0); };
    std::vector<RVTempo> tempo{{.beat = 0.0, .bpm = drawBpm()}};
    if (rng.chance(0.3)) {
        const auto beat = static_cast<double>(rng.between(4, 15));
        tempo.push_back({.beat = beat, .bpm = drawBpm()});
    }
    return tempo;
}

}  // namespace rilvo::suites
