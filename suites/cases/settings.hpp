// The settings of a case that draws none of its own.
#pragma once

#include <cstdint>

#include "engine/model/note.hpp"
#include "engine/model/time_base.hpp"

namespace rilvo::suites {

inline constexpr RVTempo kSteadyTempo[] = {kDefaultTempo};
inline constexpr RVTimeSig kCommonTime[] = {kDefaultTimeSig};

/// The most steps that a humanize or velocity plan may have.
inline constexpr std::int64_t kStepLimit = 32;

}  // namespace rilvo::suites
