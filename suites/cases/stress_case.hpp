// Hostile cases for the quantizer.
#pragma once

#include <cstdint>

#include "suites/cases/core_case.hpp"
#include "veltrain/rng.hpp"

namespace rilvo::suites {

/// Up to four messy tracks under odd tempi and signatures, damaged further by duplicates, zero and huge lengths and
/// starts before tick 0. Odd indices use `full` mode.
CoreCase stressCase(veltrain::VRng& rng, std::int64_t index);

}  // namespace rilvo::suites
