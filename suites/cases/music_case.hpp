// Plausible performances for the quantizer.
#pragma once

#include <cstdint>

#include "suites/cases/core_case.hpp"
#include "veltrain/rng.hpp"

namespace rilvo::suites {

/// A short piece for one to three players, each on a track of their own. Even indices use `full` mode.
CoreCase musicCase(veltrain::VRng& rng, std::int64_t index);

}  // namespace rilvo::suites
