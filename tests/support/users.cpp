/*
 * Runs commands under other user numbers and catches a process while a file that it is writing
 * still has its temporary name. copyToolForOthers puts the binary where other users can reach it,
 * and asUser wraps a command line in setpriv. FolderWatch queues the names that inotify reports,
 * and stopAtTemporary takes them one by one, stopping the process to look at each dotted one. The
 * watch must be set up before the process makes its files, since inotify reports nothing from
 * before it.
 */
#include "tests/support/users.hpp"

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include <fmt/core.h>
#include <poll.h>
#include <unistd.h>

#ifdef __linux__
#include <sys/inotify.h>
#endif

namespace rilvo::test {

// User 61001 with the further group 61000 running "ls" gives: setpriv --reuid=61001 --regid=61001
// --groups=61000 ls.
std::vector<std::string> asUser(const User& user, const std::vector<std::string>& words) {
    std::vector<std::string> command{"setpriv", fmt::format("--reuid={}", user.uid),
                                     fmt::format("--regid={}", user.uid)};
    // setpriv wants to be told what becomes of the supplementary groups when it changes the group,
    // so an empty list needs an option too.
    if (user.groups.empty()) {
        command.emplace_back("--clear-groups");
    } else {
        std::string groups;
        for (const gid_t group : user.groups) groups += fmt::format("{}{}", groups.empty() ? "" : ",", group);
        command.push_back("--groups=" + groups);
    }
    command.insert(command.end(), words.begin(), words.end());
    return command;
}

std::optional<std::string> cannotRunAsOthers(const Sandbox& sandbox) {
    // Checked first, so that an ordinary user gets the answer without a process being started.
    if (geteuid() != 0) return "only the superuser may run the tool as someone else";
    if (sandbox.run({"setpriv", "--version"}).status != 0) return "setpriv runs the tool as someone else";
    return std::nullopt;
}

ToolForOthers copyToolForOthers(const Sandbox& sandbox) {
    using std::filesystem::perms;
    constexpr perms kAnyoneMayRun =
        perms::owner_all | perms::group_read | perms::group_exec | perms::others_read | perms::others_exec;
    std::filesystem::permissions(sandbox.path(""), perms::owner_all | perms::group_exec | perms::others_exec);
    std::filesystem::create_directories(sandbox.path("tool"));
    // Set after the folder is made, because the umask may have taken bits away at its creation.
    std::filesystem::permissions(sandbox.path("tool"), kAnyoneMayRun);
    ToolForOthers tool{.binary = sandbox.path("tool/zorez"), .creationWatch = {}};
    if (!creationWatchPath().empty()) tool.creationWatch = sandbox.path("tool/creation_watch.so");
    for (const auto& [from, to] : {std::pair{binaryPath(), tool.binary}, {creationWatchPath(), tool.creationWatch}}) {
        if (from.empty()) continue;
        // copy_file throws when the target exists, so a sandbox can take the copy once.
        std::filesystem::copy_file(from, to);
        std::filesystem::permissions(to, kAnyoneMayRun);
    }
    return tool;
}

#ifdef __linux__
FolderWatch::FolderWatch(const std::string& folder) : descriptor_(inotify_init1(IN_CLOEXEC)) {
    if (descriptor_ < 0) throw std::system_error(errno, std::generic_category(), "cannot watch " + folder);
    if (inotify_add_watch(descriptor_, folder.c_str(), IN_CREATE) < 0) {
        // close may change errno, so it is saved first. The destructor does not run for a
        // constructor that throws, hence the close here.
        const int error = errno;
        close(descriptor_);
        throw std::system_error(error, std::generic_category(), "cannot watch " + folder);
    }
}

FolderWatch::~FolderWatch() {
    close(descriptor_);
}

std::optional<std::string> FolderWatch::next(const Started& tool) {
    constexpr int kGlanceMs = 50;         ///< How long one wait for an event lasts before the tool is looked at.
    constexpr int kPatienceMs = 300'000;  ///< Far longer than a sanitized build takes to make a golden file.
    // One read can bring several names; those left over are handed out before any new wait.
    for (int waited = 0; names_.empty(); waited += kGlanceMs) {
        // Once the tool has ended, what it made is all in the queue: one more look finds it.
        const bool ended = tool.hasEnded();
        pollfd watched{.fd = descriptor_, .events = POLLIN, .revents = 0};
        const int ready = poll(&watched, 1, ended ? 0 : kGlanceMs);
        if (ready < 0 && errno != EINTR) return std::nullopt;
        // A wait that timed out or was cut short by a signal goes round again, and counts as a
        // full 50 ms either way: 6000 rounds make up the patience.
        if (ready <= 0 && (ended || waited >= kPatienceMs)) return std::nullopt;
        if (ready <= 0) continue;
        // The kernel returns whole events, and the longest, with a 255-byte name, fits many times
        // over.
        alignas(inotify_event) std::array<char, 4096> events{};
        const ssize_t count = read(descriptor_, events.data(), events.size());
        if (count <= 0) return std::nullopt;
        for (std::size_t at = 0; at < static_cast<std::size_t>(count);) {
            inotify_event event{};
            std::memcpy(&event, events.data() + at, sizeof event);
            if (event.len > 0) names_.emplace_back(events.data() + at + sizeof event);
            // `len` counts the zero bytes that pad the name, while the string above stops at the
            // first of them: ".a" with a `len` of 16 moves on by 32 bytes.
            at += sizeof event + event.len;
        }
    }
    std::string name = std::move(names_.front());
    names_.pop_front();
    return name;
}
#else
// Throwing here means that no watch exists on other platforms, so callers must be ready for the
// exception.
FolderWatch::FolderWatch(const std::string& folder) : descriptor_(-1) {
    throw std::system_error(ENOSYS, std::generic_category(), "cannot watch " + folder);
}

FolderWatch::~FolderWatch() = default;

std::optional<std::string> FolderWatch::next(const Started& /*tool*/) {
    return std::nullopt;
}
#endif

std::optional<std::string> FolderWatch::stopAtTemporary(Started& tool, const std::string& folder) {
    for (;;) {
        std::optional<std::string> made = next(tool);
        if (!made) return std::nullopt;
        if (!made->starts_with(".")) continue;
        if (!tool.stop()) return std::nullopt;  // it ended before it was caught writing
        // Looked up only once the tool is stopped, so it cannot rename the file between this check
        // and the return. The caller gets the tool still stopped and has to resume or end it.
        if (std::filesystem::exists(std::filesystem::path(folder) / *made)) return made;
        tool.resume();
    }
}

}  // namespace rilvo::test
