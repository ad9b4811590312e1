// Hand-made situations that the quantizer must survive.
#pragma once

#include <vector>

#include "suites/cases/core_case.hpp"

namespace rilvo::suites {

/// Each situation three times: in `starts` mode, in `full` mode, and in `full` mode without `legatoKeep`.
std::vector<CoreCase> edgeCases();

}  // namespace rilvo::suites
