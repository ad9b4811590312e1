// The evaluation report: does the velocity model bring every kind of player closer to a skilled one?
#pragma once

#include <string_view>
#include <vector>

#include "veltrain/players.hpp"
#include "veltrain/report_table.hpp"

namespace rilvo::veltrain {

/// What is wrong with the model's work on the performances of one player; empty when it passes.
std::vector<std::string_view> failuresOf(VProfile profile, const VAgg& row);

/// Prints the report on the training set and on the held-out set, always in full; without `verbose`, the rows for
/// single pairs of family and player are left out. False when any pair has a failure.
bool vEvaluate(const RVVelParams& params, bool verbose);

}  // namespace rilvo::veltrain
