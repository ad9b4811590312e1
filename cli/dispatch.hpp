// From a command line to one command and an exit status.
#pragma once

#include "platform/console.hpp"

namespace rilvo::cli {

enum class ExitStatus {
    success = 0,
    failure = 1,         ///< The command failed, or the application did not report success.
    badCommandLine = 2,  ///< No command, one without a path that it needs, or words that are not one line.
    notRunning = 3,      ///< The application's socket cannot be reached.
};

/// Runs the command that the first word names. A line that names none is forwarded to the application as one line, and
/// refused before any connection when a word holds a line feed or a carriage return.
ExitStatus dispatch(platform::Words args);

/// Makes a failed allocation, anywhere, print one line and end the process with `ExitStatus::failure`.
void failWhenMemoryRunsOut();

}  // namespace rilvo::cli
