// What each golden file holds.
//
// Every file draws from generators of its own, with fixed first states that run on from one set to the next. So every
// count, every draw and their order are part of the format.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "suites/cases/bench_takes.hpp"
#include "suites/cases/core_case.hpp"
#include "suites/golden/json_text.hpp"
#include "suites/golden/records.hpp"

namespace rilvo::suites {

/// Every quantize case with its targets: variants of the bench takes, then generated music, combined takes, stress
/// cases and edge cases. The bench variants draw first, so other takes change every generated case too.
std::vector<CoreResult> coreResults(std::span<const BenchCase> bench);

/// The onset quantizer by itself, on times that lie between ticks.
Records onsetRecords(std::span<const BenchCase> bench, std::span<const CoreResult> results);

struct PlanSets {
    Records makePlan;
    Records simulate;
    StepList steps;
};
PlanSets planSets(std::span<const CoreResult> results);

struct FeelSets {
    Records feel;
    Records planOffsets;
    StepList steps;
};
FeelSets feelSets(std::span<const CoreResult> results);

struct VelocitySets {
    Records shape;
    Records planVelocities;
    StepList steps;
};
VelocitySets velocitySets(std::span<const CoreResult> results);

/// The steps that each planner made for the files above.
struct PlannedSteps {
    StepList targets;
    StepList offsets;
    StepList velocities;
};

/// Steps with their preset text: a sample of `planned`, and random ones with every kind of term and operation.
Records presetRecords(const PlannedSteps& planned);

struct SMFSets {
    Records files;
    std::size_t rejected = 0;  ///< How many of the files the reader refused, which is an answer like any other.
};
SMFSets smfSets();

}  // namespace rilvo::suites
