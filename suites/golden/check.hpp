// The `golden` command.
#pragma once

#include <string>

namespace rilvo::suites {

/// Quantizes every case of the file at `path` and compares the targets and the number of edit steps with those that the
/// file expects. Prints the first five cases with other targets, and a summary. True when nothing differs.
bool runGolden(const std::string& path);

}  // namespace rilvo::suites
