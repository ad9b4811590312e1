// The passes of `feeltest` that check that a note's offset does not depend on how much of its take is humanized.
#pragma once

#include <cstddef>

#include "suites/cases/lcg_rng.hpp"
#include "suites/selftests/failure_list.hpp"

namespace rilvo::suites {

struct Determinism {
    bool deterministic;  ///< Two runs give the same offsets.
    bool withinLimits;   ///< No offset is larger than its settings can explain.
    bool stable;         ///< The start of a take gets the same offsets without the rest.

    void listFailures(FailureList& failures) const;
};

Determinism determinismChecks();

inline constexpr std::size_t kSplitRuns = 40;

struct SplitRunTally {
    std::size_t equal = 0;  ///< The takes whose tail gets the same offsets by itself as in the whole.

    void listFailures(FailureList& failures) const;
};

SplitRunTally splitRunPass(LcgRng& rng);

}  // namespace rilvo::suites
