// The `goldenexport` command.
#pragma once

#include <string>

#include "platform/console.hpp"

namespace rilvo::suites {

/// Writes the six golden files into `dir`: the same bytes on every run with the same bench takes. Those are read from
/// the folder after the first "--bench" in `args`, or else from `dir`/../../bench. Other words are ignored.
///
/// False when a file could not be written or is too large; the others are written all the same.
bool goldenExport(const std::string& dir, platform::Words args);

}  // namespace rilvo::suites
