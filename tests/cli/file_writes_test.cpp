#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <fmt/core.h>
#include <gmock/gmock.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __linux__
#include <sys/sysmacros.h>
#endif

#include "platform/files.hpp"
#include "platform/utf8.hpp"
#include "tests/support/sandbox.hpp"
#include "tests/support/users.hpp"

namespace rilvo::cli {
namespace {

using test::filesIn;
using test::Finished;
using testing::HasSubstr;
using testing::StartsWith;

constexpr char kExampleTake[] = "examples/sloppy-take.json";
/// 250 bytes of two-byte characters: a name ten bytes longer does not fit a folder, and one cut to fit may break a
/// character.
const std::string kLongName = [] {
    std::string name;
    for (int character = 0; character < 125; ++character) name += "é";
    return name;
}();

/// Runs `zorez` with every file that it writes limited to one block of the shell's, 512 or 1024 bytes. A write past
/// it fails as it would on a full disk, whether the limit's signal, which would end the tool, is ignored or not.
Finished runWithTinyFiles(const test::Sandbox& sandbox, const std::vector<std::string>& words, bool signalIgnored) {
    const std::string script =
        signalIgnored ? R"(ulimit -f 1 && trap '' XFSZ && exec "$ZOREZ" "$@")" : R"(ulimit -f 1 && exec "$ZOREZ" "$@")";
    std::vector<std::string> command{"sh", "-c", script, "sh"};
    command.insert(command.end(), words.begin(), words.end());
    return sandbox.run(command, {{"ZOREZ", test::binaryPath()}});
}

/// What the preloaded creation watch saw of a file that the tool made afresh, as it makes a temporary file.
struct Creation {
    std::string mode;  ///< Its permission bits at the moment it existed, in octal.
    std::string name;
};

std::vector<Creation> creationsIn(const std::string& log) {
    std::vector<Creation> creations;
    std::istringstream lines(log);
    std::string mode;
    std::string path;
    while (lines >> mode >> path) creations.push_back({mode, std::filesystem::path(path).filename().string()});
    return creations;
}

/// Whether this build has the creation watch, a library preloaded into the tool on Linux.
const bool kWatchesCreations = !test::creationWatchPath().empty();

/// `environment` with what preloads the creation watch into the tool, with `log` as its log, where there is one.
test::Sandbox::Environment watchingCreations(const std::string& log, test::Sandbox::Environment environment = {}) {
    if (kWatchesCreations) {
        environment["LD_PRELOAD"] = test::creationWatchPath();
        environment["ZOREZ_CREATION_LOG"] = log;
    }
    return environment;
}

struct CutWrite {
    std::vector<std::string> words;
    std::string folder;                ///< Where the files that the command writes lie.
    std::vector<std::string> targets;  ///< Each larger than the limit.
};

TEST(FileWrites, AWriteThatFailsPartWayLeavesTheOldFileAndNothingElse) {
    const test::Sandbox sandbox;
    ASSERT_EQ(sandbox.zorez({"veltest", "export", "demo"}).status, 0);
    std::filesystem::create_directories(sandbox.path("take"));
    std::filesystem::copy_file(sandbox.path("demo/01_string_ostinato_amateur.mid"), sandbox.path("take/take.mid"));
    for (const bool signalIgnored : {true, false}) {
        for (const CutWrite& cut : {
                 CutWrite{{"enginecalc", test::sourcePath(kExampleTake), "calc/out.json"}, "calc", {"out.json"}},
                 CutWrite{{"enginecalc", test::sourcePath(kExampleTake), "calc/" + kLongName}, "calc", {kLongName}},
                 CutWrite{{"veltest", "midi", "take/take.mid"}, "take", {"take-shaped.mid"}},
                 CutWrite{{"goldenexport", "golden", "--bench", "none"},
                          "golden",
                          {"core.json", "plan.json", "feel.json", "velocity.json", "lexml.json", "smf.json"}},
             }) {
            SCOPED_TRACE(testing::PrintToString(cut.words) +
                         (signalIgnored ? ", SIGXFSZ ignored" : ", SIGXFSZ at its default"));
            std::filesystem::create_directories(sandbox.path(cut.folder));
            for (const std::string& target : cut.targets)
                sandbox.write(cut.folder + "/" + target, "an earlier " + target);
            const auto before = filesIn(sandbox.path(cut.folder));
            const Finished run = runWithTinyFiles(sandbox, cut.words, signalIgnored);
            for (const std::string& target : cut.targets) {
                EXPECT_THAT(run.output, HasSubstr("annot write " + cut.folder + "/" + target + ": File too large\n"));
            }
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(filesIn(sandbox.path(cut.folder)), before);
        }
    }
}

#ifdef __linux__
struct EndingSignal {
    int number;
    bool ignoredAtStart;  ///< As SIGINT is for a job that a shell starts in the background.
};

/// The signals that another process sends to end the tool while it writes a file: those that a person, a shell or a
/// limit sends, a real-time one, and those of a crash, which no crash raised here, save those that AddressSanitizer's
/// handlers take.
std::vector<EndingSignal> endingSignals() {
    std::vector<EndingSignal> endings{{.number = SIGINT, .ignoredAtStart = true}};
    std::vector<int> sent{SIGTERM,   SIGINT,  SIGHUP,  SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU,
                          SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR,  SIGABRT, SIGTRAP, SIGSYS,  SIGILL,  SIGRTMIN + 3};
    if (!test::underAddressSanitizer()) sent.insert(sent.end(), {SIGSEGV, SIGBUS, SIGFPE});
    for (const int number : sent) endings.push_back({.number = number, .ignoredAtStart = false});
    return endings;
}
#endif

TEST(FileWrites, ASignalThatEndsTheToolRemovesTheFileBeingWrittenFirst) {
#ifndef __linux__
    GTEST_SKIP() << "the temporary file is caught as it is made through inotify, on Linux";
#else
    constexpr std::array kGoldenFiles{"core.json", "plan.json", "feel.json", "velocity.json", "lexml.json", "smf.json"};
    for (const EndingSignal& ending : endingSignals()) {
        SCOPED_TRACE(fmt::format("{} ({}){}", strsignal(ending.number), ending.number,
                                 ending.ignoredAtStart ? ", ignored at start" : ""));
        const test::Sandbox sandbox;
        std::filesystem::create_directories(sandbox.path("golden"));
        test::FolderWatch watch(sandbox.path("golden"));
        // No core file for the signals that would leave one.
        const std::string script = ending.ignoredAtStart ? R"(ulimit -c 0 && trap '' INT && exec "$ZOREZ" "$@")"
                                                         : R"(ulimit -c 0 && exec "$ZOREZ" "$@")";
        test::Started tool = sandbox.start({"sh", "-c", script, "sh", "goldenexport", "golden", "--bench", "none"},
                                           {{"ZOREZ", test::binaryPath()}});
        ASSERT_TRUE(watch.stopAtTemporary(tool, sandbox.path("golden"))) << "no temporary file was caught";
        tool.signal(ending.number);
        tool.resume();
        const Finished run = tool.wait();

        std::set<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(sandbox.path("golden"))) {
            left.insert(entry.path().filename().string());
        }
        if (ending.ignoredAtStart) {
            EXPECT_EQ(run.status, 0) << run.output;
            EXPECT_EQ(left, std::set<std::string>(kGoldenFiles.begin(), kGoldenFiles.end()));
        } else {
            EXPECT_EQ(run.status, -ending.number) << run.output;
            EXPECT_TRUE(std::none_of(left.begin(), left.end(), [](const std::string& name) {
                return name.starts_with(".");
            })) << testing::PrintToString(left);
        }
    }
#endif
}

TEST(FileWrites, AReplacedFileKeepsItsModeAndALinkStaysALink) {
    const test::Sandbox sandbox;
    const auto modeOf = [&](std::string_view name) {
        return static_cast<unsigned>(std::filesystem::status(sandbox.path(name)).permissions());
    };
    const mode_t mask = umask(0);
    umask(mask);
    std::filesystem::create_directories(sandbox.path("real"));
    for (const auto& [name, mode] : {std::pair{"kept.json", 0604}, {"real/named.json", 0740}}) {
        sandbox.write(name, "an earlier result");
        ASSERT_EQ(chmod(sandbox.path(name).c_str(), mode), 0);
    }
    std::filesystem::create_symlink("real/named.json", sandbox.path("link.json"));
    std::filesystem::create_symlink("real/new.json", sandbox.path("dangling.json"));

    const auto calc = [&](const std::string& target) {
        const Finished run = sandbox.zorez({"enginecalc", test::sourcePath(kExampleTake), target});
        EXPECT_EQ(run.status, 0) << target;
        return sandbox.read(target);
    };
    const std::string results = calc("new.json");
    EXPECT_THAT(results, StartsWith(R"({"results":[{"grids":)"));
    EXPECT_EQ(modeOf("new.json"), 0666U & ~mask);  // as an ordinary create makes it
    EXPECT_EQ(calc("kept.json"), results);
    EXPECT_EQ(modeOf("kept.json"), 0604U);
    for (const std::string link : {"link.json", "dangling.json"}) {
        EXPECT_EQ(calc(link), results) << link;
        EXPECT_TRUE(std::filesystem::is_symlink(sandbox.path(link))) << link;
    }
    EXPECT_EQ(modeOf("real/named.json"), 0740U);
    EXPECT_EQ(modeOf("real/new.json"), 0666U & ~mask);
    EXPECT_EQ(filesIn(sandbox.path("real")),
              (std::map<std::string, std::string>{{"named.json", results}, {"new.json", results}}));
}

TEST(FileWrites, TheFileThatTakesAPrivateFilesPlaceIsNeverOpenToOthers) {
    if (!kWatchesCreations) GTEST_SKIP() << "the mode of a file as it is made is seen by a library preloaded on Linux";
    const test::Sandbox sandbox;
    sandbox.write("in.json", R"({"cases": []})");
    sandbox.write("private.json", "an earlier result");
    ASSERT_EQ(chmod(sandbox.path("private.json").c_str(), 0600), 0);
    // Under the widest umask a file made with the mode of an ordinary create is open to anyone, as a new file may be:
    // it has no earlier bytes to keep from anyone.
    for (const auto& [target, createdMode, finalMode] :
         {std::tuple{"private.json", "0600", "0600"}, {"new.json", "0666", "0666"}}) {
        SCOPED_TRACE(target);
        const std::string log = sandbox.path(std::string(target) + ".log");
        const Finished run =
            sandbox.run({"sh", "-c", R"(umask 0 && exec "$ZOREZ" "$@")", "sh", "enginecalc", "in.json", target},
                        watchingCreations(log, {{"ZOREZ", test::binaryPath()}}));
        EXPECT_EQ(run.status, 0) << run.output;
        const std::vector<Creation> created = creationsIn(platform::readText(log).value_or(""));
        ASSERT_EQ(created.size(), 1U);
        EXPECT_THAT(created[0].name, StartsWith(fmt::format(".{}.", target)));
        EXPECT_EQ(created[0].mode, createdMode);
        EXPECT_EQ(
            fmt::format("{:04o}", static_cast<unsigned>(std::filesystem::status(sandbox.path(target)).permissions())),
            finalMode);
        EXPECT_EQ(sandbox.read(target), R"({"results":[]})");
    }
}

TEST(FileWrites, WritesInPlaceAFileMountedOnItsOwnAsAContainerIsGivenOne) {
    const test::Sandbox sandbox;
    sandbox.write("in.json", R"({"cases": []})");
    sandbox.write("volume.json", "an earlier result");
    std::filesystem::create_directories(sandbox.path("container"));
    sandbox.write("container/out.json", "hidden by the mount");
    // A mount namespace of its own, where the superuser may mount, and so may a user where user namespaces are open.
    const auto inMountNamespace = [&](const std::string& script) {
        std::vector<std::string> command{"unshare", geteuid() == 0 ? "-m" : "-rm", "sh", "-c", script};
        return sandbox.run(command, {{"ZOREZ", test::binaryPath()}});
    };
    const std::string mount = "mount --bind volume.json container/out.json";
    if (inMountNamespace(mount).status != 0) GTEST_SKIP() << "this machine lets no test mount a file";

    const Finished run = inMountNamespace(mount + R"( && exec "$ZOREZ" enginecalc in.json container/out.json)");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(sandbox.read("volume.json"), R"({"results":[]})");
    EXPECT_EQ(filesIn(sandbox.path("container")),
              (std::map<std::string, std::string>{{"out.json", "hidden by the mount"}}));
}

TEST(FileWrites, WhatIsNoRegularFileIsWrittenThrough) {
    const test::Sandbox sandbox;
    ASSERT_EQ(mkfifo(sandbox.path("fifo").c_str(), 0600), 0);
    // Open for reading first, so that the tool's open does not wait for a reader; the result fits the pipe.
    const int reader = open(sandbox.path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    sandbox.write("in.json", R"({"cases": []})");
    EXPECT_EQ(sandbox.zorez({"enginecalc", "in.json", "fifo"}).status, 0);
    std::string received(64, '\0');
    received.resize(static_cast<std::size_t>(std::max<ssize_t>(read(reader, received.data(), received.size()), 0)));
    close(reader);
    EXPECT_EQ(received, R"({"results":[]})");
    EXPECT_TRUE(std::filesystem::is_fifo(sandbox.path("fifo")));

    // A device: the null device, made in the sandbox where the test may, so that a fault can replace no device of the
    // machine's. Elsewhere the machine's own, which only the superuser could replace.
    const bool ownDevice = geteuid() == 0;
    const std::string device = ownDevice ? sandbox.path("null") : "/dev/null";
    if (ownDevice) {
        constexpr unsigned kMemoryDevices = 1;  ///< The major number of /dev/null and its kin on Linux.
        constexpr unsigned kNull = 3;
        ASSERT_EQ(mknod(device.c_str(), S_IFCHR | 0666, makedev(kMemoryDevices, kNull)), 0) << strerror(errno);
        const int opened = open(device.c_str(), O_WRONLY | O_CLOEXEC);
        if (opened < 0) GTEST_SKIP() << "the file system of " << sandbox.path("") << " opens no device";
        close(opened);
    }
    EXPECT_EQ(sandbox.zorez({"enginecalc", "in.json", device}).status, 0);
    EXPECT_TRUE(std::filesystem::is_character_file(device));
}

/// A path that names one of the tool's own descriptors, and where that descriptor leads.
struct DescriptorOutput {
    std::string path;
    std::string redirection;  ///< Of the shell that starts the tool: a file or a pipe.
    std::string expected;     ///< What out.txt holds afterwards, as a pattern.
};

TEST(FileWrites, APathThatNamesADescriptorOfTheToolIsWrittenThroughIt) {
    const test::Sandbox sandbox;
    sandbox.write("in.json", R"({"cases": []})");
    // The results, then the summary line that goes to the same descriptor, in that order.
    const std::string resultsThenSummary = R"(\{"results":\[\]\}enginecalc: 0 cases in [0-9.]+ s)"
                                           "\n";
    std::vector<DescriptorOutput> outputs{
        {"/dev/stdout", "> out.txt", resultsThenSummary},
        {"/dev/stdout", ">> out.txt", "an earlier result" + resultsThenSummary},
        {"/dev/stderr", "2> out.txt", R"(\{"results":\[\]\})"},
    };
#ifdef __linux__
    for (const std::string path : {"/dev/fd/1", "/proc/self/fd/1", "/proc/thread-self/fd/1"}) {
        outputs.push_back({path, "> out.txt", resultsThenSummary});
        outputs.push_back({path, "| cat > out.txt", resultsThenSummary});
    }
    outputs.push_back({"/proc/$$/fd/1", "> out.txt", resultsThenSummary});  // $$ is the tool, which takes its place
#endif
    for (const DescriptorOutput& output : outputs) {
        SCOPED_TRACE(output.path + " " + output.redirection);
        sandbox.write("out.txt", "an earlier result");
        const Finished run = sandbox.run(
            {"sh", "-c", fmt::format(R"(exec "$ZOREZ" enginecalc in.json {} {})", output.path, output.redirection)},
            {{"ZOREZ", test::binaryPath()}});
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_THAT(sandbox.read("out.txt"), testing::MatchesRegex(output.expected));
    }

#ifdef __linux__
    // Another process's descriptor leads to what that process has open, which is written in place. The tool starts
    // once the process holds the file.
    sandbox.write("out.txt", "an earlier result");
    const std::string holdThenWrite =
        R"sh(sleep 60 > out.txt & held=$!; )sh"
        R"sh(until [ "$(readlink /proc/$held/fd/1)" = "$PWD/out.txt" ]; do sleep 0.01; done; )sh"
        R"sh("$ZOREZ" enginecalc in.json /proc/$held/fd/1; ended=$?; kill $held; exit $ended)sh";
    const Finished others = sandbox.run({"sh", "-c", holdThenWrite}, {{"ZOREZ", test::binaryPath()}});
    EXPECT_EQ(others.status, 0) << others.output;
    EXPECT_EQ(sandbox.read("out.txt"), R"({"results":[]})");
#endif
    // A number that no descriptor bears.
    const Finished none = sandbox.zorez({"enginecalc", "in.json", "/dev/fd/99999999999999999999"});
    EXPECT_THAT(none.output, StartsWith("enginecalc: cannot write /dev/fd/99999999999999999999: "));
    EXPECT_EQ(none.status, 1);
}

TEST(FileWrites, ALongNameIsReplacedThroughATemporaryFileCutToFit) {
    const test::Sandbox sandbox;
    sandbox.write("in.json", R"({"cases": []})");
    sandbox.write(kLongName, "an earlier result");
    const std::string log = sandbox.path("created.log");
    EXPECT_EQ(sandbox.zorez({"enginecalc", "in.json", kLongName}, watchingCreations(log)).status, 0);
    EXPECT_EQ(sandbox.read(kLongName), R"({"results":[]})");
    if (kWatchesCreations) {
        const std::vector<Creation> created = creationsIn(platform::readText(log).value_or(""));
        ASSERT_EQ(created.size(), 1U);
        EXPECT_LE(created[0].name.size(), 255U);
        EXPECT_EQ(platform::repairUtf8(created[0].name), created[0].name);  // cut where a character ends
    }
    EXPECT_EQ(filesIn(sandbox.path("")).size(), kWatchesCreations ? 3U : 2U);  // the input, the result, the log
}

TEST(FileWrites, WritesInPlaceInAFolderClosedToNewFilesAndRefusesAReadOnlyFile) {
    using std::filesystem::perms;
    const test::Sandbox sandbox;
    // Permissions do not bind the superuser, who runs the tool as nobody, whose files these are.
    const bool asNobody = geteuid() == 0;
    if (asNobody) {
        if (const auto reason = test::cannotRunAsOthers(sandbox)) GTEST_SKIP() << *reason;
    }
    const std::string tool = asNobody ? test::copyToolForOthers(sandbox).binary : test::binaryPath();
    const auto calc = [&](const std::string& target) {
        const std::vector<std::string> command{tool, "enginecalc", "in.json", target};
        return sandbox.run(asNobody ? test::asUser({.uid = test::kNobody, .groups = {}}, command) : command);
    };
    const auto giveToTheRunner = [&](const std::string& name) {
        if (asNobody) {
            ASSERT_EQ(chown(sandbox.path(name).c_str(), test::kNobody, test::kNobody), 0);
        }
    };
    sandbox.write("in.json", R"({"cases": []})");
    std::filesystem::permissions(sandbox.path("in.json"), perms::owner_read | perms::group_read | perms::others_read);
    // A folder that takes no new file: its files are written in place.
    std::filesystem::create_directories(sandbox.path("closed"));
    sandbox.write("closed/out.json", "an earlier result");
    giveToTheRunner("closed");
    giveToTheRunner("closed/out.json");
    std::filesystem::permissions(sandbox.path("closed"), perms::owner_read | perms::owner_exec);
    const auto inodeOf = [&](const std::string& name) {
        struct stat found {};
        EXPECT_EQ(stat(sandbox.path(name).c_str(), &found), 0);
        return found.st_ino;
    };
    const ino_t before = inodeOf("closed/out.json");
    const Finished closed = calc("closed/out.json");
    EXPECT_EQ(closed.status, 0) << closed.output;
    EXPECT_EQ(sandbox.read("closed/out.json"), R"({"results":[]})");
    EXPECT_EQ(inodeOf("closed/out.json"), before);
    std::filesystem::permissions(sandbox.path("closed"), perms::owner_all);

    // A file that may not be written is not replaced, although its folder would allow that.
    std::filesystem::create_directories(sandbox.path("open"));
    sandbox.write("open/read-only.json", "an earlier result");
    giveToTheRunner("open");
    giveToTheRunner("open/read-only.json");
    std::filesystem::permissions(sandbox.path("open/read-only.json"), perms::owner_read);
    const Finished refused = calc("open/read-only.json");
    EXPECT_EQ(refused.output, "enginecalc: cannot write open/read-only.json: Permission denied\n");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(sandbox.read("open/read-only.json"), "an earlier result");
    EXPECT_EQ(filesIn(sandbox.path("open")).size(), 1U);
}

TEST(FileWrites, MemoryThatRunsOutDuringAWriteLeavesTheOldFileAndNothingElse) {
    if (!kWatchesCreations) GTEST_SKIP() << "memory is made to run out by a library preloaded on Linux";
    if (test::underAddressSanitizer())
        GTEST_SKIP() << "AddressSanitizer's allocator ends the tool itself when memory runs out";
    const test::Sandbox sandbox;
    sandbox.write("in.json", R"({"cases": []})");
    sandbox.write("old.json", "an earlier result");
    for (const std::string target : {"old.json", "new.json"}) {
        SCOPED_TRACE(target);
        const auto before = filesIn(sandbox.path(""));
        test::Sandbox::Environment starved = watchingCreations(sandbox.path("created.log"));
        starved["ZOREZ_RUN_OUT_OF_MEMORY"] = "1";
        const Finished run = sandbox.zorez({"enginecalc", "in.json", target}, starved);
        EXPECT_EQ(run.output, "Out of memory\n");
        EXPECT_EQ(run.status, 1);
        // Memory ran out while a temporary file was there.
        const std::string log = sandbox.path("created.log");
        EXPECT_EQ(creationsIn(platform::readText(log).value_or("")).size(), 1U);
        std::filesystem::remove(log);
        EXPECT_EQ(filesIn(sandbox.path("")), before);
    }
}

}  // namespace
}  // namespace rilvo::cli
