/*
 * Sets up console buffering, signal handling and the out-of-memory response before any command
 * runs, then returns the result of `dispatch` as exit status.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "cli/dispatch.hpp"
#include "platform/console.hpp"
#include "platform/signals.hpp"

int main(int argc, char** argv) {
    rilvo::platform::bufferConsoleByLine();
    rilvo::platform::endWritesCleanlyOnSignals();
    rilvo::cli::failWhenMemoryRunsOut();
    // Skips the program name; `min` keeps the range valid when `argc` is 0.
    const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    return static_cast<int>(rilvo::cli::dispatch(args));
}
