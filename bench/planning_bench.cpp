// The three planners, the simulation, the preset writer and the calibration of a Logic Pro region, on takes of growing
// length.
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/takes.hpp"
#include "engine/daw/logic_time_map.hpp"
#include "engine/daw/preset_writer.hpp"
#include "engine/model/arithmetic.hpp"
#include "engine/model/grouping.hpp"
#include "engine/model/random.hpp"
#include "engine/planning/offset_planner.hpp"
#include "engine/planning/simulation.hpp"
#include "engine/planning/step_planner.hpp"
#include "engine/planning/velocity_planner.hpp"

namespace rilvo::bench {
namespace {

constexpr std::int64_t kMaxSteps = 32;
constexpr Tick kGrid = 40;  ///< Holds both sixteenths and triplets.

Tick snapped(Tick ticks) {
    return floorDiv(ticks + kGrid / 2, kGrid) * kGrid;
}

/// At full strength the targets lie on a grid and a few steps serve all. Below it, nearly every start needs its own.
std::vector<RVPlanNote> planNotes(std::int64_t noteCount, double strength) {
    const auto target = [&](Tick ticks) { return ticks + roundToInt(strength * (snapped(ticks) - ticks)); };
    return mapped(playedTake(noteCount).notes, [&](const RVNote& note) {
        return RVPlanNote{
            .pos = note.pos, .len = note.len, .pitch = note.pitch, .tpos = target(note.pos), .tlen = target(note.len)};
    });
}

void planSteps(benchmark::State& state, double strength) {
    const std::vector<RVPlanNote> notes = planNotes(state.range(0), strength);
    for ([[maybe_unused]] const auto iteration : state) benchmark::DoNotOptimize(rvMakePlan(notes));
    countNotes(state);
}

void simulate(benchmark::State& state, double strength) {
    const std::vector<RVPlanNote> notes = planNotes(state.range(0), strength);
    const std::vector<RVStep> steps = rvMakePlan(notes);
    const std::vector<RVSimNote> played = mapped(notes, [](const RVPlanNote& note) {
        return RVSimNote{
            .pos = static_cast<double>(note.pos), .len = static_cast<double>(note.len), .pitch = note.pitch};
    });
    for ([[maybe_unused]] const auto iteration : state) benchmark::DoNotOptimize(rvSimulate(played, steps));
    countNotes(state);
}

void planOffsets(benchmark::State& state) {
    constexpr double kOffsetSpread = 15.0;  ///< Standard deviation of the wanted offsets, ticks.
    RVRandom random{2};
    const std::vector<RVOffsetNote> notes = mapped(playedTake(state.range(0)).notes, [&](const RVNote& note) {
        const Tick off = roundToInt(kOffsetSpread * random.gauss());
        return RVOffsetNote{
            .pos = snapped(note.pos), .len = snapped(note.len), .pitch = note.pitch, .off = off, .track = note.track};
    });
    for ([[maybe_unused]] const auto iteration : state) benchmark::DoNotOptimize(rvPlanOffsets(notes, kMaxSteps));
    countNotes(state);
}

void planVelocities(benchmark::State& state) {
    constexpr double kChangeRange = 50.0;  ///< The wanted changes lie evenly between -25 and 25 velocity steps.
    RVRandom random{3};
    const std::vector<RVVelPlanNote> notes = mapped(playedTake(state.range(0)).notes, [&](const RVNote& note) {
        const std::int64_t delta = roundToInt(kChangeRange * (random.unit() - 0.5));
        return RVVelPlanNote{
            .pos = note.pos, .len = note.len, .pitch = note.pitch, .vel = note.vel, .delta = delta, .selected = true};
    });
    for ([[maybe_unused]] const auto iteration : state) {
        benchmark::DoNotOptimize(rvPlanVelocities(notes, kMaxSteps, true));
    }
    countNotes(state);
}

void writePresets(benchmark::State& state) {
    const std::vector<RVStep> steps = rvMakePlan(planNotes(state.range(0), 1.0));
    for ([[maybe_unused]] const auto iteration : state) {
        for (const RVStep& step : steps) benchmark::DoNotOptimize(rvStepXML(step));
    }
    countNotes(state);
}

/// Calibration of a region whose notes all share one pitch and one length, where the export differs in one length:
/// every division is tried over a long run of look-alikes, and none fits.
void calibrateOnePitch(benchmark::State& state) {
    // The event list's ticks, in bars of 4/4 divided into sixteenths; the export counts half as many.
    constexpr Tick kTicksPerBeat = 960;
    constexpr Tick kTicksPerBar = 4 * kTicksPerBeat;
    constexpr Tick kStep = kTicksPerBeat / 4;  ///< A sixteenth, one division.
    constexpr Tick kLength = 200;              ///< A little shorter than the step.
    const LogicRegionLine region{.pos = {1, 1, 1, 1}, .name = "R", .track = 1, .len = {1, 0, 0, 0}};
    std::vector<LogicTextNote> listed;
    RVSMF exported{.tempo = {{0.0, 120.0}}, .timesig = {{0.0, 4, 4}}};
    for (Tick nth = 0; nth < state.range(0); ++nth) {
        const Tick pos = kStep * nth;
        const LogicQuad start{pos / kTicksPerBar + 1, pos % kTicksPerBar / kTicksPerBeat + 1,
                              pos % kTicksPerBeat / kStep + 1, 1};
        listed.push_back({.pos = start, .len = {0, 0, 0, kLength}, .channel = 1, .pitch = 60, .vel = 80, .relVel = 64});
        exported.notes.push_back(
            {.pos = pos / 2, .len = kLength / 2, .pitch = 60, .vel = 80, .sel = false, .track = 0});
    }
    exported.notes[exported.notes.size() / 2].len *= 2;
    for ([[maybe_unused]] const auto iteration : state) {
        benchmark::DoNotOptimize(LogicTimeMap::calibrate(region, listed, exported));
    }
    countNotes(state);
}

void takeSizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(2'500)->Arg(5'000)->Arg(10'000)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(planSteps, onGrid, 1.0)->Apply(takeSizes);
BENCHMARK_CAPTURE(planSteps, offGrid, 0.7)->Apply(takeSizes);
BENCHMARK_CAPTURE(simulate, onGrid, 1.0)->Apply(takeSizes);
BENCHMARK_CAPTURE(simulate, offGrid, 0.7)->Apply(takeSizes);
BENCHMARK(planOffsets)->Apply(takeSizes);
BENCHMARK(planVelocities)->Apply(takeSizes);
BENCHMARK(writePresets)->Apply(takeSizes);
BENCHMARK(calibrateOnePitch)->Apply(takeSizes);

}  // namespace
}  // namespace rilvo::bench
