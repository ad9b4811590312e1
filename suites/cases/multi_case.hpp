// Bench takes laid over one another as the tracks of one song.
#pragma once

#include <cstdint>
#include <span>

#include "suites/cases/bench_takes.hpp"
#include "suites/cases/core_case.hpp"
#include "veltrain/rng.hpp"

namespace rilvo::suites {

/// Two or three of the takes of `bench`, which is not empty, on tracks of their own. Odd indices use `full` mode.
CoreCase multiCase(veltrain::VRng& rng, std::span<const BenchCase> bench, std::int64_t index);

}  // namespace rilvo::suites
