// The hand-made cases of `feeltest`, in which the timing rules pull against each other.
#pragma once

#include "suites/selftests/failure_list.hpp"

namespace rilvo::suites {

void checkFixedFeelCases(FailureList& failures);

}  // namespace rilvo::suites
