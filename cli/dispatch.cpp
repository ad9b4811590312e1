#include "cli/dispatch.hpp"

#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "cli/control_socket.hpp"
#include "cli/enginecalc.hpp"
#include "cli/logiccheck.hpp"
#include "cli/xmlbench.hpp"
#include "platform/signals.hpp"
#include "suites/golden/check.hpp"
#include "suites/golden/export.hpp"
#include "suites/selftests/feeltest.hpp"
#include "suites/selftests/selftest.hpp"
#include "suites/selftests/velplantest.hpp"
#include "veltrain/veltest.hpp"

namespace rilvo::cli {
namespace {

using platform::printLine;
using platform::Words;

constexpr std::string_view kUsage =
    "Usage: zorez run [starts|full [strength%] [humanize%] [velocity%] | advanced] | undo | status | selftest | "
    "feeltest | veltest | velplantest | golden <file> | goldenexport <dir>";

/// The words that a command cannot do without.
struct Required {
    std::size_t count = 0;
    std::string_view complaint;  ///< Printed when they are missing.
    bool firstIsFolder = false;  ///< An empty word names no folder, so it counts as missing.

    bool missingFrom(Words words) const { return words.size() < count || (firstIsFolder && words.front().empty()); }
};

struct Command {
    std::string_view word;
    bool (*run)(Words words);  ///< Takes the words after `word`, and tells whether it succeeded.
    Required required;
};

constexpr Command kCommands[] = {
    {"selftest", [](Words) { return suites::selftest(); }},
    {"feeltest", [](Words) { return suites::feelTest(); }},
    {"xmlbench", xmlBench},
    {"velplantest", [](Words) { return suites::velPlanTest(); }},
    {"veltest", [](Words words) { return veltrain::velocityTest(words); }},
    {"golden", [](Words words) { return suites::runGolden(words[0]); }, {.count = 1, .complaint = "File missing"}},
    {"goldenexport",
     [](Words words) { return suites::goldenExport(words[0], words.subspan(1)); },
     {.count = 1, .complaint = "Directory missing", .firstIsFolder = true}},
    {"logiccheck", logicCheck},
    {"enginecalc",
     [](Words words) { return engineCalc(words[0], words[1]); },
     {.count = 2, .complaint = "Usage: zorez enginecalc <in.json> <out.json>"}},
};

ExitStatus statusOf(bool succeeded) {
    return succeeded ? ExitStatus::success : ExitStatus::failure;
}

ExitStatus complain(std::string_view complaint) {
    printLine(complaint);
    return ExitStatus::badCommandLine;
}

ExitStatus forwardToApplication(Words args) {
    const std::string line = fmt::format("{}", fmt::join(args, " "));
    // The application would take what follows a line break for a command of its own.
    if (line.find_first_of("\n\r") != std::string::npos) return complain("A command cannot hold a line break");
    const std::optional<Reply> reply = sendCommand(line);
    if (!reply) {
        printLine("Rilvo is not running (no connection to {})", socketPath());
        return ExitStatus::notRunning;
    }
    printLine(reply->text);
    return statusOf(reply->requestSent && reply->text.find(R"("ok":true)") != std::string::npos);
}

}  // namespace

ExitStatus dispatch(Words args) {
    if (args.empty()) return complain(kUsage);
    const Words words = args.subspan(1);
    for (const Command& command : kCommands) {
        if (command.word != args.front()) continue;
        if (command.required.missingFrom(words)) return complain(command.required.complaint);
        return statusOf(command.run(words));
    }
    return forwardToApplication(args);
}

// Catching std::bad_alloc would not do: a JSON document allocates in its destructor, where a throw is an abort.
void failWhenMemoryRunsOut() {
    std::set_new_handler([] {
        static std::mutex firstThreadOnly;
        firstThreadOnly.lock();
        platform::removeArmedFileAsTheProcessEnds();  // no file half written is left, as after a signal
        printLine("Out of memory");
        std::_Exit(static_cast<int>(ExitStatus::failure));
    });
}

}  // namespace rilvo::cli
