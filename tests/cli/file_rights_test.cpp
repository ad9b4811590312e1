// Who may use a file that the tool writes: a replaced file keeps its owner, group, mode, access ACL and attributes, one
// that cannot keep them is written in place, and no other user can steer the write to a file of their choosing.
#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <fmt/core.h>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __linux__
#include <sys/xattr.h>
#endif

#include "tests/support/sandbox.hpp"
#include "tests/support/users.hpp"

namespace rilvo::cli {
namespace {

using test::filesIn;
using test::Finished;
using test::kAlice;
using test::kBob;
using test::kCarol;
using test::kNobody;
using test::kTeam;

constexpr char kResults[] = R"({"results":[]})";

struct stat statusOf(const std::string& path) {
    struct stat found {};
    if (lstat(path.c_str(), &found) != 0) ADD_FAILURE() << "cannot look at " << path;
    return found;
}

/// Lets anyone pass through the sandbox, run the tool copied into it and read its in.json, and makes its folder
/// "shared" one such as /tmp: anyone may add a file there, but only its owner may remove or replace it.
test::ToolForOthers makeSharedFolder(const test::Sandbox& sandbox) {
    using std::filesystem::perms;
    test::ToolForOthers tool = test::copyToolForOthers(sandbox);
    sandbox.write("in.json", R"({"cases": []})");
    std::filesystem::permissions(sandbox.path("in.json"), perms::owner_read | perms::group_read | perms::others_read);
    std::filesystem::create_directories(sandbox.path("shared"));
    std::filesystem::permissions(sandbox.path("shared"), perms::all | perms::sticky_bit);
    return tool;
}

/// How many names a folder holds, which are not opened: one may be a FIFO.
std::ptrdiff_t namesIn(const std::string& folder) {
    return std::distance(std::filesystem::directory_iterator(folder), {});
}

/// Why the tool cannot be run here as another user and stopped at a chosen moment of its write, by the library that
/// the tests preload into it on Linux; nothing where it can.
std::optional<std::string> cannotStopTheToolAsOthers(const test::Sandbox& sandbox) {
    if (test::creationWatchPath().empty()) return "the tool is stopped by a library preloaded on Linux";
    return test::cannotRunAsOthers(sandbox);
}

/// Makes the sandbox's folder "hers", which anyone may add to and only owners clean, as /tmp, but which is alice's: the
/// kernel's guards for shared folders never take her files there for planted ones, whatever this machine sets them to.
void makeAlicesSharedFolder(const test::Sandbox& sandbox) {
    std::filesystem::create_directories(sandbox.path("hers"));
    if (chown(sandbox.path("hers").c_str(), kAlice, kAlice) != 0 || chmod(sandbox.path("hers").c_str(), 01777) != 0)
        ADD_FAILURE() << "cannot give the folder hers to alice";
}

/// Makes the sandbox's folder "team", the superuser's, which the team may use as `mode` says.
void makeTeamFolder(const test::Sandbox& sandbox, mode_t mode) {
    std::filesystem::create_directories(sandbox.path("team"));
    if (chown(sandbox.path("team").c_str(), 0, kTeam) != 0 || chmod(sandbox.path("team").c_str(), mode) != 0)
        ADD_FAILURE() << "cannot give the folder team to the team";
}

/// private.json, a file of nobody's, who runs the tool, and nobody else's to read: another user would have the tool
/// overwrite it through a link.
void writeRunnersPrivateFile(const test::Sandbox& sandbox) {
    sandbox.write("private.json", "the runner's alone");
    if (chown(sandbox.path("private.json").c_str(), kNobody, kNobody) != 0 ||
        chmod(sandbox.path("private.json").c_str(), 0600) != 0)
        ADD_FAILURE() << "cannot give private.json to nobody";
}

TEST(FileRights, AReplacedFileKeepsItsOwner) {
    if (geteuid() != 0) GTEST_SKIP() << "only the superuser may give a file away";
    const test::Sandbox sandbox;
    sandbox.write("in.json", R"({"cases": []})");
    sandbox.write("theirs.json", "an earlier result");
    ASSERT_EQ(chown(sandbox.path("theirs.json").c_str(), kNobody, kNobody), 0);
    EXPECT_EQ(sandbox.zorez({"enginecalc", "in.json", "theirs.json"}).status, 0);
    const struct stat replaced = statusOf(sandbox.path("theirs.json"));
    EXPECT_EQ(replaced.st_uid, kNobody);
    EXPECT_EQ(replaced.st_gid, kNobody);
    EXPECT_EQ(sandbox.read("theirs.json"), kResults);
}

/// A teammate's file in a folder that the team may write, and what it must be after another member wrote it.
struct TeamFile {
    std::string name;
    mode_t mode;
    mode_t modeAfter;  ///< The set-ID bits cleared, as a write by someone else clears them.
};

TEST(FileRights, ATeammatesFileKeepsItsOwnerAndGroupAndGainsNoSetIdBits) {
    const test::Sandbox sandbox;
    if (const auto reason = test::cannotRunAsOthers(sandbox)) GTEST_SKIP() << *reason;
    const test::ToolForOthers copied = makeSharedFolder(sandbox);
    makeTeamFolder(sandbox, 0775);
    for (const TeamFile& file : {TeamFile{"notes.json", 0664, 0664}, {"program.json", 06775, 0775}}) {
        SCOPED_TRACE(file.name);
        const std::string path = "team/" + file.name;
        sandbox.write(path, "alice's earlier result");
        ASSERT_EQ(chown(sandbox.path(path).c_str(), kAlice, kTeam), 0);
        ASSERT_EQ(chmod(sandbox.path(path).c_str(), file.mode), 0);  // after the owner, which clears the bits

        const Finished run =
            sandbox.run(test::asUser({.uid = kBob, .groups = {kTeam}}, {copied.binary, "enginecalc", "in.json", path}));
        EXPECT_EQ(run.status, 0) << run.output;
        const struct stat after = statusOf(sandbox.path(path));
        EXPECT_EQ(after.st_uid, kAlice);
        EXPECT_EQ(after.st_gid, kTeam);
        EXPECT_EQ(after.st_mode & 07777, file.modeAfter) << fmt::format("{:o}", after.st_mode & 07777);
        EXPECT_EQ(sandbox.read(path), kResults);
    }
    EXPECT_EQ(filesIn(sandbox.path("team")).size(), 2U);  // nothing else
}

TEST(FileRights, AFileOfAGroupThatTheRunnerIsNotInIsWrittenInPlaceAndKeepsItsGroup) {
    const test::Sandbox sandbox;
    if (const auto reason = test::cannotRunAsOthers(sandbox)) GTEST_SKIP() << *reason;
    const test::ToolForOthers copied = makeSharedFolder(sandbox);
    std::filesystem::create_directories(sandbox.path("mine"));
    ASSERT_EQ(chown(sandbox.path("mine").c_str(), kNobody, kNobody), 0);
    // The runner's own file, given to the team by someone who may: a new file could not be given to it.
    sandbox.write("mine/out.json", "an earlier result");
    ASSERT_EQ(chown(sandbox.path("mine/out.json").c_str(), kNobody, kTeam), 0);
    ASSERT_EQ(chmod(sandbox.path("mine/out.json").c_str(), 0664), 0);
    const ino_t before = statusOf(sandbox.path("mine/out.json")).st_ino;

    const Finished run = sandbox.run(
        test::asUser({.uid = kNobody, .groups = {}}, {copied.binary, "enginecalc", "in.json", "mine/out.json"}));
    EXPECT_EQ(run.status, 0) << run.output;
    const struct stat after = statusOf(sandbox.path("mine/out.json"));
    EXPECT_EQ(after.st_ino, before);  // written in place, not replaced
    EXPECT_EQ(after.st_gid, kTeam);
    EXPECT_EQ(after.st_mode & 07777, 0664U);
    EXPECT_EQ(sandbox.read("mine/out.json"), kResults);
    EXPECT_EQ(filesIn(sandbox.path("mine")).size(), 1U);
}

TEST(FileRights, WritesAnotherUsersFileInPlaceAndLeavesItTheirs) {
    const test::Sandbox sandbox;
    if (const auto reason = test::cannotRunAsOthers(sandbox)) GTEST_SKIP() << *reason;
    const test::ToolForOthers copied = makeSharedFolder(sandbox);
    // Anyone may write the file, although only its owner may replace it.
    sandbox.write("shared/result.json", "an earlier result");
    ASSERT_EQ(chmod(sandbox.path("shared/result.json").c_str(), 0222), 0);

    const Finished run = sandbox.run(
        test::asUser({.uid = kNobody, .groups = {}}, {copied.binary, "enginecalc", "in.json", "shared/result.json"}));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(filesIn(sandbox.path("shared")), (std::map<std::string, std::string>{{"result.json", kResults}}));
    EXPECT_EQ(statusOf(sandbox.path("shared/result.json")).st_uid, 0U);
}

/// A symbolic link in a folder shared as /tmp is, where anyone may add a file and only its owner may remove it.
struct SharedLink {
    std::string name;
    uid_t owner;   ///< The link's.
    uid_t runner;  ///< Who runs the tool.
    std::string leadsTo;
    bool followed;
};

TEST(FileRights, FollowsALinkInASharedFolderOnlyWhereItsOwnerIsTheUserOrTheFolders) {
    const test::Sandbox sandbox;
    if (const auto reason = test::cannotRunAsOthers(sandbox)) GTEST_SKIP() << *reason;
    const test::ToolForOthers copied = makeSharedFolder(sandbox);
    sandbox.write("secret.json", "the superuser's alone");
    sandbox.write("mine.json", "an earlier result");
    sandbox.write("shared/theirs.json", "an earlier result");
    ASSERT_EQ(chmod(sandbox.path("secret.json").c_str(), 0600), 0);
    ASSERT_EQ(chown(sandbox.path("shared/theirs.json").c_str(), kNobody, kNobody), 0);
    for (const SharedLink& link : {
             SharedLink{"planted.json", kNobody, 0, "../secret.json", false},
             SharedLink{"own.json", 0, 0, "../mine.json", true},
             SharedLink{"folder-owners.json", 0, kNobody, "theirs.json", true},
         }) {
        SCOPED_TRACE(link.name);
        const std::string path = "shared/" + link.name;
        std::filesystem::create_symlink(link.leadsTo, sandbox.path(path));
        ASSERT_EQ(lchown(sandbox.path(path).c_str(), link.owner, link.owner), 0);
        const std::string leadsTo = std::filesystem::path(path).parent_path() / link.leadsTo;
        const std::string before = sandbox.read(leadsTo);
        const std::vector<std::string> command{copied.binary, "enginecalc", "in.json", path};
        const Finished run =
            sandbox.run(link.runner == geteuid() ? command : test::asUser({.uid = link.runner, .groups = {}}, command));
        if (link.followed) {
            EXPECT_EQ(run.status, 0) << run.output;
            EXPECT_EQ(sandbox.read(leadsTo), kResults);
        } else {
            EXPECT_EQ(run.output, "enginecalc: cannot write " + path + ": Permission denied\n");
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(sandbox.read(leadsTo), before);
        }
        EXPECT_TRUE(std::filesystem::is_symlink(sandbox.path(path)));
    }
    EXPECT_EQ(namesIn(sandbox.path("shared")), 4);  // nothing else
}

/// What another user lays under the name of a new file while the tool writes it, in a folder open to them.
struct LaidName {
    std::string folder;
    bool link;  ///< A link to the runner's private file, or a file of theirs.
    std::string refusal;
};

TEST(FileRights, ANameLaidWhileANewFileIsWrittenIsLeftAsItIs) {
    const test::Sandbox sandbox;
    if (const auto reason = cannotStopTheToolAsOthers(sandbox)) GTEST_SKIP() << *reason;
    const test::ToolForOthers copied = makeSharedFolder(sandbox);
    writeRunnersPrivateFile(sandbox);
    // A team's folder, which its members may write: no sticky bit keeps one from another's names.
    makeTeamFolder(sandbox, 0775);
    for (const LaidName& laid :
         {LaidName{"shared", true, "File exists"}, {"team", true, "File exists"}, {"team", false, "File exists"}}) {
        SCOPED_TRACE(laid.folder + (laid.link ? ", a link" : ", a file"));
        const std::string path = laid.folder + "/out.json";
        test::Started tool = sandbox.start(
            test::asUser({.uid = kNobody, .groups = {kTeam}}, {copied.binary, "enginecalc", "in.json", path}),
            {{"LD_PRELOAD", copied.creationWatch}, {"ZOREZ_STOP_AT_TEMPORARY", "1"}});
        ASSERT_TRUE(tool.awaitStop()) << "the tool made no temporary file";
        if (laid.link) {
            std::filesystem::create_symlink("../private.json", sandbox.path(path));
            ASSERT_EQ(lchown(sandbox.path(path).c_str(), kAlice, kAlice), 0);
        } else {
            sandbox.write(path, "alice's own");
            ASSERT_EQ(chown(sandbox.path(path).c_str(), kAlice, kTeam), 0);
        }
        tool.resume();
        const Finished run = tool.wait();

        EXPECT_EQ(run.output, "enginecalc: cannot write " + path + ": " + laid.refusal + "\n");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(sandbox.read("private.json"), "the runner's alone");
        if (!laid.link) {
            EXPECT_EQ(sandbox.read(path), "alice's own");
        }
        EXPECT_EQ(filesIn(sandbox.path(laid.folder)).size(), 1U);  // what was laid, alone
        std::filesystem::remove(sandbox.path(path));
    }
}

/// What another user does under the name of their file while the tool is about to write it in place.
enum class Swap {
    linkToTheRunnersFile,  ///< Renamed over it.
    anotherFile,           ///< Renamed over it.
    fifo,                  ///< Renamed over it; no one reads it, and an open that waited for a reader would hang.
    /// Made where the file was, at once: where nothing held the file, ext4 would give the FIFO the file's number.
    removedThenAFifoWithAReader,
    removed,  ///< And nothing laid: the open makes a new file, as `cat > file` would.
    /// An empty file of the runner's in the team's folder, which alice, a member of the team, renames over it: it is
    /// no file that the open made.
    runnersEmptyFile,
};

/// Alice's file, which anyone may write but only she may replace, in a folder of the sandbox: the runner, a member of
/// the team, writes it in place. What she does to its name meanwhile, and whether the runner's results are written.
struct SwappedName {
    std::string folder;  ///< "hers", sticky and open to all, or "team", open to the team.
    Swap swap;
    bool written;
};

/// Lays what `swap` says under `theirs`, in `folder`, as alice would; returns a descriptor that reads the FIFO laid, or
/// -1.
int layUnder(const std::string& theirs, const SwappedName& swapped, const test::Sandbox& sandbox) {
    const std::string laid = sandbox.path(swapped.folder + "/laid");
    const auto giveTo = [](const std::string& path, uid_t owner) {
        EXPECT_EQ(lchown(path.c_str(), owner, owner), 0);
        if (!std::filesystem::is_symlink(path)) {
            EXPECT_EQ(chmod(path.c_str(), 0666), 0);  // past the umask
        }
    };
    switch (swapped.swap) {
        case Swap::linkToTheRunnersFile: std::filesystem::create_symlink("../private.json", laid); break;
        case Swap::anotherFile: sandbox.write(swapped.folder + "/laid", "alice's other file"); break;
        case Swap::fifo: EXPECT_EQ(mkfifo(laid.c_str(), 0666), 0); break;
        case Swap::removedThenAFifoWithAReader:
            std::filesystem::remove(theirs);
            EXPECT_EQ(mkfifo(theirs.c_str(), 0666), 0);
            giveTo(theirs, kAlice);
            return open(theirs.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        case Swap::removed: std::filesystem::remove(theirs); return -1;
        case Swap::runnersEmptyFile:  // from the team's folder, where alice may rename it
            sandbox.write("team/empty", "");
            giveTo(sandbox.path("team/empty"), kNobody);
            std::filesystem::rename(sandbox.path("team/empty"), theirs);
            return -1;
    }
    giveTo(laid, kAlice);
    std::filesystem::rename(laid, theirs);
    return -1;
}

TEST(FileRights, AFileWrittenInPlaceIsTheOneThatWasLookedAt) {
    const test::Sandbox sandbox;
    if (const auto reason = cannotStopTheToolAsOthers(sandbox)) GTEST_SKIP() << *reason;
    const test::ToolForOthers copied = makeSharedFolder(sandbox);
    makeAlicesSharedFolder(sandbox);
    makeTeamFolder(sandbox, 0775);
    writeRunnersPrivateFile(sandbox);
    const SwappedName swaps[] = {
        {"hers", Swap::linkToTheRunnersFile, false},
        {"hers", Swap::anotherFile, false},
        {"hers", Swap::fifo, false},
        {"hers", Swap::removedThenAFifoWithAReader, false},
        {"hers", Swap::removed, true},
        {"hers", Swap::runnersEmptyFile, false},
        {"team", Swap::runnersEmptyFile, false},
        {"team", Swap::removedThenAFifoWithAReader, false},
        {"team", Swap::removed, true},
    };
    for (const SwappedName& swapped : swaps) {
        SCOPED_TRACE(fmt::format("{}, {}", swapped.folder, static_cast<int>(swapped.swap)));
        const std::string name = swapped.folder + "/theirs.json";
        const std::string theirs = sandbox.path(name);
        sandbox.write(name, "alice's earlier result");
        ASSERT_EQ(chown(theirs.c_str(), kAlice, kAlice), 0);
        ASSERT_EQ(chmod(theirs.c_str(), 0666), 0);
        test::Started tool = sandbox.start(
            test::asUser({.uid = kNobody, .groups = {kTeam}}, {copied.binary, "enginecalc", "in.json", name}),
            {{"LD_PRELOAD", copied.creationWatch}, {"ZOREZ_STOP_AT_OPEN", "theirs.json"}});
        ASSERT_TRUE(tool.awaitStop()) << "the tool did not come to its open";
        const int reader = layUnder(theirs, swapped, sandbox);
        tool.resume();
        const Finished run = tool.wait(std::chrono::seconds(60));

        EXPECT_EQ(sandbox.read("private.json"), "the runner's alone");
        if (swapped.written) {
            EXPECT_EQ(run.status, 0) << run.output;
            EXPECT_EQ(sandbox.read(name), kResults);
            EXPECT_EQ(statusOf(theirs).st_uid, kNobody);
        } else {
            EXPECT_EQ(run.output, "enginecalc: cannot write " + name + ": Permission denied\n");
            EXPECT_EQ(run.status, 1);
        }
        if (swapped.swap == Swap::anotherFile) {
            EXPECT_EQ(sandbox.read(name), "alice's other file");
        }
        if (swapped.swap == Swap::runnersEmptyFile) {
            EXPECT_EQ(sandbox.read(name), "");
        }
        if (reader >= 0) {
            std::array<char, 64> received{};
            EXPECT_EQ(read(reader, received.data(), received.size()), 0) << "the FIFO was written";
            close(reader);
        }
        EXPECT_EQ(namesIn(sandbox.path(swapped.folder)), 1);  // nothing of the tool's besides
        std::filesystem::remove(theirs);
    }
}

TEST(FileRights, AFileThatAWriteInPlaceMadeAndCouldNotFillIsNotLeftBehind) {
    const test::Sandbox sandbox;
    if (const auto reason = cannotStopTheToolAsOthers(sandbox)) GTEST_SKIP() << *reason;
    const test::ToolForOthers copied = makeSharedFolder(sandbox);
    makeAlicesSharedFolder(sandbox);
    // Results of more than the one block that every file of the tool's may hold, where a limit is set.
    std::filesystem::copy_file(test::sourcePath("examples/sloppy-take.json"), sandbox.path("take.json"));
    std::filesystem::permissions(sandbox.path("take.json"), std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::add);
    const std::string theirs = sandbox.path("hers/theirs.json");
    // What keeps the file that the open makes from being filled: a file-size limit, or a signal that ends the tool.
    for (const bool bySignal : {false, true}) {
        SCOPED_TRACE(bySignal ? "a signal" : "a file-size limit");
        sandbox.write("hers/theirs.json", "alice's earlier result");
        ASSERT_EQ(chown(theirs.c_str(), kAlice, kAlice), 0);
        ASSERT_EQ(chmod(theirs.c_str(), 0666), 0);
        std::vector<std::string> command{"sh", "-c", bySignal ? R"(exec "$@")" : R"(ulimit -f 1 && exec "$@")", "sh"};
        for (const std::string& word : test::asUser({.uid = kNobody, .groups = {}},
                                                    {copied.binary, "enginecalc", "take.json", "hers/theirs.json"}))
            command.push_back(word);
        test::Started tool = sandbox.start(command, {{"LD_PRELOAD", copied.creationWatch},
                                                     {"ZOREZ_STOP_AT_OPEN", "theirs.json"},
                                                     {"ZOREZ_STOP_AFTER_MAKING", "theirs.json"}});
        ASSERT_TRUE(tool.awaitStop()) << "the tool did not come to its open";
        std::filesystem::remove(theirs);  // the open makes the file anew
        tool.resume();
        ASSERT_TRUE(tool.awaitStop()) << "the tool made no file";
        if (bySignal) tool.signal(SIGTERM);
        tool.resume();
        const Finished run = tool.wait(std::chrono::seconds(60));

        if (bySignal) {
            EXPECT_EQ(run.status, -SIGTERM) << run.output;
        } else {
            EXPECT_EQ(run.output, "enginecalc: cannot write hers/theirs.json: File too large\n");
            EXPECT_EQ(run.status, 1);
        }
        EXPECT_EQ(namesIn(sandbox.path("hers")), 0);
    }
}

/// Alice's file or FIFO, which anyone may write, in a sticky folder of the superuser's that others may add to: one that
/// she may have laid there to catch the runner's bytes. How strictly the kernel guards such files, and whether the
/// write is refused, as `cat > file` would be.
struct GuardedFile {
    std::string name;
    uid_t runner;  ///< The superuser, who would replace any other file of another user's, or nobody.
    mode_t folderMode;
    bool fifo;
    int level;     ///< Of fs.protected_regular, or of fs.protected_fifos for a FIFO.
    bool refused;  ///< Else written in place.
};

TEST(FileRights, AFileThatMayHaveBeenPlantedIsRefusedWhereTheKernelGuardsAgainstIt) {
    const test::Sandbox sandbox;
    if (const auto reason = test::cannotRunAsOthers(sandbox)) GTEST_SKIP() << *reason;
    const test::ToolForOthers copied = makeSharedFolder(sandbox);
    // The tool reads the guards' levels from /proc/sys/fs, which a mount namespace of the test's own shows with the
    // level given; the kernel's own setting is left as it is. A tool that waited for a FIFO's reader is ended.
    const auto runWithLevel = [&](const std::string& setting, int level, const std::vector<std::string>& command) {
        sandbox.write("level", fmt::format("{}\n", level));
        std::vector<std::string> words{
            "unshare", "-m", "sh", "-c", "mount --bind level /proc/sys/fs/" + setting + R"( && exec "$@")", "sh"};
        words.insert(words.end(), command.begin(), command.end());
        return sandbox.start(words).wait(std::chrono::seconds(60));
    };
    if (runWithLevel("protected_regular", 1, {"true"}).status != 0)
        GTEST_SKIP() << "this machine lets no test mount a file";
    const GuardedFile guarded[] = {
        {"open to all, guarded", kNobody, 01777, false, 1, true},
        {"open to all, not guarded", kNobody, 01777, false, 0, false},
        {"open to the team, guarded where all may add", kNobody, 01775, false, 1, false},
        {"open to the team, guarded where a group may add", kNobody, 01775, false, 2, true},
        {"a FIFO open to all, guarded", kNobody, 01777, true, 1, true},
        {"open to all, guarded, for the superuser too", 0, 01777, false, 1, true},
        {"open to all, not guarded, for the superuser", 0, 01777, false, 0, false},
    };
    for (const GuardedFile& file : guarded) {
        SCOPED_TRACE(file.name);
        std::filesystem::create_directories(sandbox.path("guarded"));
        ASSERT_EQ(chown(sandbox.path("guarded").c_str(), 0, kTeam), 0);
        ASSERT_EQ(chmod(sandbox.path("guarded").c_str(), file.folderMode), 0);
        const std::string theirs = sandbox.path("guarded/theirs.json");
        if (file.fifo) {
            ASSERT_EQ(mkfifo(theirs.c_str(), 0666), 0);
        } else {
            sandbox.write("guarded/theirs.json", "alice's earlier result");
        }
        ASSERT_EQ(chown(theirs.c_str(), kAlice, kAlice), 0);
        ASSERT_EQ(chmod(theirs.c_str(), 0666), 0);
        const ino_t before = statusOf(theirs).st_ino;

        const std::vector<std::string> command{copied.binary, "enginecalc", "in.json", "guarded/theirs.json"};
        const Finished run =
            runWithLevel(file.fifo ? "protected_fifos" : "protected_regular", file.level,
                         file.runner == 0 ? command : test::asUser({.uid = file.runner, .groups = {kTeam}}, command));
        if (file.refused) {
            EXPECT_EQ(run.output, "enginecalc: cannot write guarded/theirs.json: Permission denied\n");
            EXPECT_EQ(run.status, 1);
        } else {
            EXPECT_EQ(run.status, 0) << run.output;
        }
        if (!file.fifo) {
            EXPECT_EQ(sandbox.read("guarded/theirs.json"), file.refused ? "alice's earlier result" : kResults);
        }
        EXPECT_EQ(statusOf(theirs).st_uid, kAlice);
        EXPECT_EQ(statusOf(theirs).st_ino, before);
        EXPECT_EQ(namesIn(sandbox.path("guarded")), 1);
        std::filesystem::remove_all(sandbox.path("guarded"));
    }
}

/// A folder that an export is to write into, named by a link in a shared folder.
struct ExportFolder {
    std::vector<std::string> words;  ///< The command, without the folder.
    std::size_t files;               ///< That it writes.
    std::string writtenInto;         ///< The folder that they land in where the link is followed.
};

/// How many regular files a folder holds.
std::ptrdiff_t regularFilesIn(const std::string& folder) {
    return std::count_if(std::filesystem::directory_iterator(folder), {},
                         [](const std::filesystem::directory_entry& entry) { return entry.is_regular_file(); });
}

TEST(FileRights, AnExportFollowsAFolderLinkInASharedFolderOnlyWhereItIsTheUsersOwn) {
    const test::Sandbox sandbox;
    if (const auto reason = test::cannotRunAsOthers(sandbox)) GTEST_SKIP() << *reason;
    const test::ToolForOthers copied = makeSharedFolder(sandbox);
    const auto makeRunnersFolders = [&] {
        for (const std::string name : {"runners", "runners/inner"}) {
            std::filesystem::create_directories(sandbox.path(name));
            ASSERT_EQ(chown(sandbox.path(name).c_str(), kNobody, kNobody), 0);
        }
    };
    makeRunnersFolders();
    std::filesystem::create_symlink("../runners/inner", sandbox.path("shared/out"));
    // The folder's name with a "." after it names the same link, which the kernel follows, and so does a "..", which
    // leads from the folder that the link names.
    for (const ExportFolder& export_ :
         {ExportFolder{{"goldenexport", "shared/out", "--bench", "none"}, 6, "runners/inner"},
          {{"veltest", "export", "shared/out/."}, 12, "runners/inner"},
          {{"goldenexport", "shared/out/..", "--bench", "none"}, 6, "runners"}}) {
        SCOPED_TRACE(testing::PrintToString(export_.words));
        std::vector<std::string> command{copied.binary};
        command.insert(command.end(), export_.words.begin(), export_.words.end());
        // Laid by another user: every file is refused.
        ASSERT_EQ(lchown(sandbox.path("shared/out").c_str(), kAlice, kAlice), 0);
        const Finished planted = sandbox.run(test::asUser({.uid = kNobody, .groups = {}}, command));
        EXPECT_EQ(planted.status, 1);
        std::size_t refusals = 0;
        for (std::size_t at = planted.output.find(": Permission denied\n"); at != std::string::npos;
             at = planted.output.find(": Permission denied\n", at + 1))
            ++refusals;
        EXPECT_EQ(refusals, export_.files) << planted.output;
        EXPECT_THAT(planted.output, testing::HasSubstr("annot write shared/out/"));  // "Cannot" or "cannot"
        EXPECT_EQ(regularFilesIn(sandbox.path(export_.writtenInto)), 0);
        // The runner's own link is followed.
        ASSERT_EQ(lchown(sandbox.path("shared/out").c_str(), kNobody, kNobody), 0);
        const Finished own = sandbox.run(test::asUser({.uid = kNobody, .groups = {}}, command));
        EXPECT_EQ(own.status, 0) << own.output;
        EXPECT_EQ(regularFilesIn(sandbox.path(export_.writtenInto)), static_cast<std::ptrdiff_t>(export_.files));
        std::filesystem::remove_all(sandbox.path("runners"));
        makeRunnersFolders();
    }
}

#ifdef __linux__
/// An access ACL as Linux keeps it in the attribute system.posix_acl_access (and a folder's default one in
/// system.posix_acl_default): a version, then entries of a tag, the rights and the user or group, in order of tag.
class AccessList {
public:
    enum Tag : std::uint16_t { owner = 0x01, user = 0x02, owningGroup = 0x04, mask = 0x10, others = 0x20 };
    static constexpr std::uint32_t kNoId = 0xFFFFFFFF;
    static constexpr std::uint16_t kRead = 4;
    static constexpr std::uint16_t kWrite = 2;

    AccessList& add(Tag tag, std::uint16_t rights, std::uint32_t id = kNoId) {
        append(tag, 2);
        append(rights, 2);
        append(id, 4);
        return *this;
    }

    const std::string& bytes() const { return bytes_; }

private:
    void append(std::uint32_t value, int size) {
        for (int byte = 0; byte < size; ++byte) bytes_ += static_cast<char>((value >> (8 * byte)) & 0xFF);
    }

    std::string bytes_ = std::string("\x02\x00\x00\x00", 4);  // version 2
};

/// The owner and carol may read and write, the owning group has `groupRights`, others may read; the mask lets carol
/// write.
std::string ownerAndCarolMayWrite(std::uint16_t groupRights) {
    constexpr std::uint16_t kReadWrite = AccessList::kRead | AccessList::kWrite;
    return AccessList()
        .add(AccessList::owner, kReadWrite)
        .add(AccessList::user, kReadWrite, kCarol)
        .add(AccessList::owningGroup, groupRights)
        .add(AccessList::mask, kReadWrite)
        .add(AccessList::others, AccessList::kRead)
        .bytes();
}

/// The value of an extended attribute of the file, without following a link; nothing where it has none.
std::optional<std::string> attribute(const std::string& path, const char* name) {
    std::array<char, 1024> value{};
    const ssize_t size = lgetxattr(path.c_str(), name, value.data(), value.size());
    if (size < 0) return std::nullopt;
    return std::string(value.data(), static_cast<std::size_t>(size));
}

bool setAttribute(const std::string& path, const char* name, const std::string& value) {
    return lsetxattr(path.c_str(), name, value.data(), value.size(), 0) == 0;
}
#endif

TEST(FileRights, AReplacedFileKeepsItsAccessListAndItsAttributes) {
#ifndef __linux__
    GTEST_SKIP() << "the attributes are read as Linux keeps them";
#else
    const test::Sandbox sandbox;
    sandbox.write("in.json", R"({"cases": []})");
    sandbox.write("shared.json", "an earlier result");
    // rw-r--r-- with carol allowed to write: the mask lets her, the owning group may only read.
    const std::string carolMayWrite = ownerAndCarolMayWrite(AccessList::kRead);
    if (!setAttribute(sandbox.path("shared.json"), "system.posix_acl_access", carolMayWrite) ||
        !setAttribute(sandbox.path("shared.json"), "user.origin", "take 7"))
        GTEST_SKIP() << "the file system of " << sandbox.path("") << " keeps no ACL or attributes: " << strerror(errno);
    const mode_t mode = statusOf(sandbox.path("shared.json")).st_mode & 07777;

    const Finished run = sandbox.zorez({"enginecalc", "in.json", "shared.json"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(sandbox.read("shared.json"), kResults);
    EXPECT_EQ(attribute(sandbox.path("shared.json"), "system.posix_acl_access"), carolMayWrite);
    EXPECT_EQ(attribute(sandbox.path("shared.json"), "user.origin"), "take 7");
    EXPECT_EQ(statusOf(sandbox.path("shared.json")).st_mode & 07777, mode);
    EXPECT_EQ(filesIn(sandbox.path("")).size(), 2U);  // the input and the result
#endif
}

TEST(FileRights, ANewFileGetsTheModeAndAccessListOfAnOrdinaryCreate) {
#ifndef __linux__
    GTEST_SKIP() << "the attributes are read as Linux keeps them";
#else
    const test::Sandbox sandbox;
    sandbox.write("in.json", R"({"cases": []})");
    std::filesystem::create_directories(sandbox.path("team"));
    // What `setfacl -d -m u::rw,g::rw,o::r,u:carol:rw team` gives the folder.
    const std::string defaults = ownerAndCarolMayWrite(AccessList::kRead | AccessList::kWrite);
    if (!setAttribute(sandbox.path("team"), "system.posix_acl_default", defaults))
        GTEST_SKIP() << "the file system of " << sandbox.path("") << " keeps no ACL: " << strerror(errno);

    const Finished ordinary = sandbox.run({"sh", "-c", "umask 022 && : > team/ordinary.json"});
    ASSERT_EQ(ordinary.status, 0) << ordinary.output;
    const Finished run = sandbox.run({"sh", "-c", R"(umask 022 && exec "$ZOREZ" enginecalc in.json team/new.json)"},
                                     {{"ZOREZ", test::binaryPath()}});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(sandbox.read("team/new.json"), kResults);
    const std::optional<std::string> expected =
        attribute(sandbox.path("team/ordinary.json"), "system.posix_acl_access");
    ASSERT_TRUE(expected);
    EXPECT_EQ(attribute(sandbox.path("team/new.json"), "system.posix_acl_access"), expected);
    EXPECT_EQ(statusOf(sandbox.path("team/new.json")).st_mode & 07777,
              statusOf(sandbox.path("team/ordinary.json")).st_mode & 07777);
#endif
}

#ifdef __linux__
/// A file capability as the kernel keeps it in security.capability, version 2: the effective flag, then the permitted
/// and inheritable sets of the low and the high 32 capabilities. This one permits raw sockets, CAP_NET_RAW.
std::string rawSocketCapability() {
    constexpr std::uint32_t kRevisionTwoEffective = 0x02000001;
    constexpr std::uint32_t kNetRaw = 1U << 13;
    std::string bytes;
    for (const std::uint32_t word : {kRevisionTwoEffective, kNetRaw, 0U, 0U, 0U}) {
        for (int byte = 0; byte < 4; ++byte) bytes += static_cast<char>((word >> (8 * byte)) & 0xFF);
    }
    return bytes;
}

TEST(FileRights, AReplacementStaysInTheFolderThatWasLookedAt) {
    const test::Sandbox sandbox;
    if (const auto reason = cannotStopTheToolAsOthers(sandbox)) GTEST_SKIP() << *reason;
    const test::ToolForOthers copied = makeSharedFolder(sandbox);
    // Bob's folder and his file in it, which the superuser is to write, and a file of the superuser's elsewhere.
    std::filesystem::create_directories(sandbox.path("bobs/results"));
    std::filesystem::create_directories(sandbox.path("roots"));
    sandbox.write("bobs/results/out.json", "bob's earlier result");
    sandbox.write("roots/out.json", "the superuser's own");
    for (const std::string name : {"bobs", "bobs/results", "bobs/results/out.json"})
        ASSERT_EQ(chown(sandbox.path(name).c_str(), kBob, kBob), 0);
    test::Started tool = sandbox.start({copied.binary, "enginecalc", "in.json", "bobs/results/out.json"},
                                       {{"LD_PRELOAD", copied.creationWatch}, {"ZOREZ_STOP_AFTER_LOOK", "out.json"}});
    ASSERT_TRUE(tool.awaitStop()) << "the tool did not look at its target";
    // Bob puts a link to the superuser's folder where his folder was.
    std::filesystem::rename(sandbox.path("bobs/results"), sandbox.path("bobs/moved"));
    std::filesystem::create_symlink("../roots", sandbox.path("bobs/results"));
    ASSERT_EQ(lchown(sandbox.path("bobs/results").c_str(), kBob, kBob), 0);
    tool.resume();
    const Finished run = tool.wait();

    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(sandbox.read("roots/out.json"), "the superuser's own");
    EXPECT_EQ(statusOf(sandbox.path("roots/out.json")).st_uid, 0U);
    EXPECT_EQ(sandbox.read("bobs/moved/out.json"), kResults);
    EXPECT_EQ(statusOf(sandbox.path("bobs/moved/out.json")).st_uid, kBob);
    EXPECT_EQ(filesIn(sandbox.path("roots")).size(), 1U);
}

/// What someone renames over the name of a file while the tool fills the file that is to replace it.
enum class LaidOver {
    anotherFile,                        ///< Bob's, of the same team, with an ACL and an attribute of its own.
    link,                               ///< To bob's notes.
    hardLinkToAProgramWithACapability,  ///< With the superuser running the tool, who could give the capability.
};

TEST(FileRights, AReplacementTakesTheRightsOfTheFileThatWasLookedAt) {
    const test::Sandbox sandbox;
    if (const auto reason = cannotStopTheToolAsOthers(sandbox)) GTEST_SKIP() << *reason;
    const test::ToolForOthers copied = makeSharedFolder(sandbox);
    // A team's folder whose new files take its group, as `chmod g+s` makes it.
    makeTeamFolder(sandbox, 02775);
    const std::string out = sandbox.path("team/out.json");
    const std::string laid = sandbox.path("team/laid");
    // Alice's results, which the team may not read and carol may write.
    const std::string carolMayWrite = ownerAndCarolMayWrite(0);
    for (const LaidOver laidOver :
         {LaidOver::anotherFile, LaidOver::link, LaidOver::hardLinkToAProgramWithACapability}) {
        SCOPED_TRACE(static_cast<int>(laidOver));
        sandbox.write("team/out.json", "alice's earlier result");
        ASSERT_EQ(chown(out.c_str(), kAlice, kTeam), 0);
        if (!setAttribute(out, "system.posix_acl_access", carolMayWrite) || !setAttribute(out, "user.origin", "take 7"))
            GTEST_SKIP() << "the file system of " << sandbox.path("") << " keeps no ACL or attributes";
        const mode_t mode = statusOf(out).st_mode & 07777;
        const bool asRoot = laidOver == LaidOver::hardLinkToAProgramWithACapability;
        const std::vector<std::string> command{copied.binary, "enginecalc", "in.json", "team/out.json"};
        test::Started tool = sandbox.start(asRoot ? command : test::asUser({.uid = kAlice, .groups = {kTeam}}, command),
                                           {{"LD_PRELOAD", copied.creationWatch}, {"ZOREZ_STOP_AT_TEMPORARY", "1"}});
        ASSERT_TRUE(tool.awaitStop()) << "the tool made no temporary file";
        if (laidOver == LaidOver::anotherFile) {
            sandbox.write("team/laid", "bob's");
            ASSERT_EQ(chown(laid.c_str(), kBob, kTeam), 0);
            ASSERT_TRUE(setAttribute(laid, "system.posix_acl_access", ownerAndCarolMayWrite(AccessList::kRead)));
            ASSERT_TRUE(setAttribute(laid, "user.planted", "bob's"));
        } else if (laidOver == LaidOver::link) {
            sandbox.write("team/notes.json", "bob's notes");
            std::filesystem::create_symlink("notes.json", laid);
            ASSERT_EQ(lchown(laid.c_str(), kBob, kTeam), 0);
        } else {
            sandbox.write("team/program", "a program");
            ASSERT_TRUE(setAttribute(sandbox.path("team/program"), "security.capability", rawSocketCapability()));
            std::filesystem::create_hard_link(sandbox.path("team/program"), laid);
        }
        std::filesystem::rename(laid, out);
        tool.resume();
        const Finished run = tool.wait();

        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(sandbox.read("team/out.json"), kResults);
        const struct stat after = statusOf(out);
        EXPECT_EQ(after.st_uid, kAlice);
        EXPECT_EQ(after.st_gid, kTeam);
        EXPECT_EQ(after.st_mode & 07777, mode) << fmt::format("{:o}", after.st_mode & 07777);
        EXPECT_EQ(attribute(out, "system.posix_acl_access"), carolMayWrite);
        EXPECT_EQ(attribute(out, "user.origin"), "take 7");
        EXPECT_EQ(attribute(out, "user.planted"), std::nullopt);
        EXPECT_EQ(attribute(out, "security.capability"), std::nullopt);
        if (laidOver == LaidOver::link) {
            EXPECT_EQ(sandbox.read("team/notes.json"), "bob's notes");
        }
        if (laidOver == LaidOver::hardLinkToAProgramWithACapability) {
            EXPECT_EQ(sandbox.read("team/program"), "a program");
            EXPECT_EQ(attribute(sandbox.path("team/program"), "security.capability"), rawSocketCapability());
        }
        std::filesystem::remove_all(sandbox.path("team"));
        makeTeamFolder(sandbox, 02775);
    }
}

TEST(FileRights, AFileLaidUnderTheTemporaryFilesNameTakesNoOtherName) {
    const test::Sandbox sandbox;
    if (const auto reason = cannotStopTheToolAsOthers(sandbox)) GTEST_SKIP() << *reason;
    const test::ToolForOthers copied = makeSharedFolder(sandbox);
    // The tool goes on, or a signal ends it.
    for (const int ending : {0, SIGTERM}) {
        SCOPED_TRACE(ending);
        makeTeamFolder(sandbox, 02775);
        sandbox.write("team/out.json", "alice's earlier result");
        ASSERT_EQ(chown(sandbox.path("team/out.json").c_str(), kAlice, kTeam), 0);
        test::Started tool = sandbox.start(
            test::asUser({.uid = kAlice, .groups = {kTeam}}, {copied.binary, "enginecalc", "in.json", "team/out.json"}),
            {{"LD_PRELOAD", copied.creationWatch}, {"ZOREZ_STOP_AT_TEMPORARY", "1"}});
        ASSERT_TRUE(tool.awaitStop()) << "the tool made no temporary file";
        // Bob, of the team, takes the temporary file away and lays a file of his under its name.
        std::string temporary;
        for (const auto& [name, bytes] : filesIn(sandbox.path("team"))) {
            if (name.starts_with(".")) temporary = "team/" + name;
        }
        ASSERT_FALSE(temporary.empty());
        std::filesystem::rename(sandbox.path(temporary), sandbox.path("team/taken"));
        sandbox.write(temporary, "bob's");
        ASSERT_EQ(chown(sandbox.path(temporary).c_str(), kBob, kTeam), 0);
        if (ending != 0) tool.signal(ending);
        tool.resume();
        const Finished run = tool.wait();

        if (ending != 0) {
            EXPECT_EQ(run.status, -ending) << run.output;
        } else {
            EXPECT_EQ(run.output, "enginecalc: cannot write team/out.json: Permission denied\n");
            EXPECT_EQ(run.status, 1);
        }
        EXPECT_EQ(sandbox.read("team/out.json"), "alice's earlier result");
        EXPECT_EQ(sandbox.read(temporary), "bob's");
        EXPECT_EQ(sandbox.read("team/taken"), "");  // the tool's, emptied
        std::filesystem::remove_all(sandbox.path("team"));
    }
}

/// Who owns a file or a folder, and its mode.
struct Owned {
    uid_t owner;
    gid_t group;
    mode_t mode;
};

/// What a file has besides its owner and mode, and what its folder gives a new file.
struct Given {
    std::optional<std::string> accessList;      ///< The file's own.
    std::optional<std::string> folderDefaults;  ///< The default ACL that the folder gives a new file.
    std::optional<std::string> security;        ///< A value of security.zorez, which only the superuser may give.
};

/// A file that the tool replaces, the folder that it lies in and who runs the tool, without further groups; the mode
/// that the file has afterwards, and whether it was written in place, as a new file could not be given all it has.
struct KeptFile {
    std::string name;
    uid_t runner;
    Owned folder;
    Owned file;
    Given given;
    mode_t modeAfter;
    bool inPlace;
};

TEST(FileRights, AReplacedFileKeepsWhatItHad) {
    const test::Sandbox sandbox;
    if (const auto reason = test::cannotRunAsOthers(sandbox)) GTEST_SKIP() << *reason;
    const test::ToolForOthers copied = makeSharedFolder(sandbox);
    constexpr std::uint16_t kReadWrite = AccessList::kRead | AccessList::kWrite;
    const std::string carolMayRead = AccessList()
                                         .add(AccessList::owner, kReadWrite)
                                         .add(AccessList::user, AccessList::kRead, kCarol)
                                         .add(AccessList::owningGroup, AccessList::kRead)
                                         .add(AccessList::mask, AccessList::kRead)
                                         .add(AccessList::others, AccessList::kRead)
                                         .bytes();
    const std::string carolMayWrite = ownerAndCarolMayWrite(AccessList::kRead);
    const KeptFile kept[] = {
        {.name = "another user's set-ID program, replaced by the superuser",
         .runner = 0,
         .folder = {0, 0, 0755},
         .file = {kNobody, kNobody, 06755},
         .given = {},
         .modeAfter = 06755,
         .inPlace = false},
        {.name = "no ACL, in a folder whose new files are given one",
         .runner = 0,
         .folder = {0, 0, 0755},
         .file = {0, 0, 0644},
         .given = {.accessList = {}, .folderDefaults = carolMayWrite, .security = {}},
         .modeAfter = 0644,
         .inPlace = false},
        {.name = "carol may only read, in a folder whose new files let her write",
         .runner = 0,
         .folder = {0, 0, 0755},
         .file = {0, 0, 0644},
         .given = {.accessList = carolMayRead, .folderDefaults = carolMayWrite, .security = {}},
         .modeAfter = 0644,
         .inPlace = false},
        {.name = "a security attribute, which its owner may not give a new file",
         .runner = kNobody,
         .folder = {kNobody, kNobody, 0755},
         .file = {kNobody, kNobody, 0644},
         .given = {.accessList = {}, .folderDefaults = {}, .security = "label"},
         .modeAfter = 0644,
         .inPlace = true},
        // The kernel takes the bit away from a file of a group that the one who sets it is not in.
        {.name = "the set-group-ID bit of a team that its owner is not in, where the folder gives its files the team",
         .runner = kAlice,
         .folder = {kAlice, kTeam, 02775},
         .file = {kAlice, kTeam, 02755},
         .given = {},
         .modeAfter = 0755,
         .inPlace = false},
    };
    for (const KeptFile& row : kept) {
        SCOPED_TRACE(row.name);
        std::filesystem::create_directories(sandbox.path("kept"));
        const std::string path = sandbox.path("kept/out.json");
        sandbox.write("kept/out.json", "an earlier result");
        ASSERT_EQ(chown(path.c_str(), row.file.owner, row.file.group), 0);
        ASSERT_EQ(chmod(path.c_str(), row.file.mode), 0);  // after the owner, which clears the set-ID bits
        ASSERT_EQ(chown(sandbox.path("kept").c_str(), row.folder.owner, row.folder.group), 0);
        ASSERT_EQ(chmod(sandbox.path("kept").c_str(), row.folder.mode), 0);
        if ((row.given.accessList && !setAttribute(path, "system.posix_acl_access", *row.given.accessList)) ||
            (row.given.folderDefaults &&
             !setAttribute(sandbox.path("kept"), "system.posix_acl_default", *row.given.folderDefaults)) ||
            (row.given.security && !setAttribute(path, "security.zorez", *row.given.security)))
            GTEST_SKIP() << "the file system of " << sandbox.path("") << " keeps no ACL or attributes";
        const ino_t before = statusOf(path).st_ino;

        const std::vector<std::string> command{copied.binary, "enginecalc", "in.json", "kept/out.json"};
        const Finished run =
            sandbox.run(row.runner == 0 ? command : test::asUser({.uid = row.runner, .groups = {}}, command));
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(sandbox.read("kept/out.json"), kResults);
        const struct stat after = statusOf(path);
        EXPECT_EQ(after.st_ino == before, row.inPlace);
        EXPECT_EQ(after.st_uid, row.file.owner);
        EXPECT_EQ(after.st_gid, row.file.group);
        EXPECT_EQ(after.st_mode & 07777, row.modeAfter) << fmt::format("{:o}", after.st_mode & 07777);
        EXPECT_EQ(attribute(path, "system.posix_acl_access"), row.given.accessList);
        EXPECT_EQ(attribute(path, "security.zorez"), row.given.security);
        EXPECT_EQ(namesIn(sandbox.path("kept")), 1);
        std::filesystem::remove_all(sandbox.path("kept"));
    }
}
#endif

}  // namespace
}  // namespace rilvo::cli
