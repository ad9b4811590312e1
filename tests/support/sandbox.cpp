/*
 * Starts programs through `/bin/sh` inside a temporary folder and collects what they print and how
 * they end. `run` blocks until the program is done, while `start` hands back a `Started` that a
 * test can stop, resume and finally `wait` for. Both use the line from `commandLine`, whose `exec`
 * puts the program in the shell's own process, so signals and exit status belong to the program
 * itself. A process can be reaped just once, so `ending_` keeps its status when `awaitStop` gets
 * it before `wait`.
 */
#include "tests/support/sandbox.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <fcntl.h>
#include <fmt/core.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files.hpp"

namespace rilvo::test {
namespace {

/// The exit status, or minus the signal that ended the process, from what `waitpid` gives.
int statusOf(int ending) {
    // A program killed by SIGKILL gives -9, which no exit status can equal.
    return WIFEXITED(ending) ? WEXITSTATUS(ending) : -WTERMSIG(ending);
}

std::string shellWord(std::string_view word) {
    std::string quoted = "'";
    // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote
    // and opens them again: `it's` becomes `'it'\''s'`. An empty word becomes `''` and still
    // counts as an argument.
    for (const char letter : word) quoted += letter == '\'' ? R"('\'')" : std::string(1, letter);
    return quoted + "'";
}

}  // namespace

// Directly under /tmp, because the path of a socket inside it must stay short.
Sandbox::Sandbox() : folder_("/tmp/zorez-XXXXXX") {
    // `mkdtemp` replaces the X's in place, so `folder_` holds the real name from here on.
    if (mkdtemp(folder_.data()) == nullptr) throw std::runtime_error("no temporary folder");
}

Sandbox::~Sandbox() {
    // Takes the error instead of an exception, which must not leave a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string Sandbox::path(std::string_view name) const {
    return platform::joinPath(folder_, name);
}

void Sandbox::write(std::string_view name, std::string_view content) const {
    std::ofstream file(path(name), std::ios::binary | std::ios::trunc);
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Closing flushes the buffered bytes, so a full disk may show only now; the check has to come
    // after it.
    file.close();
    if (!file) throw std::runtime_error("cannot write " + path(name));
}

std::string Sandbox::read(std::string_view name) const {
    return platform::readText(path(name)).value_or("");
}

Finished Sandbox::zorez(const std::vector<std::string>& words, const Environment& environment) const {
    std::vector<std::string> command{binaryPath()};
    command.insert(command.end(), words.begin(), words.end());
    return run(command, environment);
}

std::string Sandbox::commandLine(const std::vector<std::string>& words, const Environment& environment) const {
    // `env` applies assignments from left to right, so a HOME in `environment` replaces the folder
    // set here. RV_EXPECT is dropped from the test runner's environment but can still be passed in
    // explicitly.
    std::string command = fmt::format("cd {0} && exec env -u RV_EXPECT HOME={0} XDG_DATA_HOME={0}", folder_);
    for (const auto& [name, value] : environment) command += fmt::format(" {}={}", name, shellWord(value));
    for (const std::string& word : words) command += " " + shellWord(word);
    return command + " 2>&1";
}

Finished Sandbox::run(const std::vector<std::string>& words, const Environment& environment) const {
    const std::string command = commandLine(words, environment);
    std::FILE* const pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) throw std::runtime_error("cannot start " + command);
    std::string output;
    std::array<char, 4096> block{};
    // Drains the pipe before `pclose`, because a program that fills it would otherwise block and
    // never end.
    while (const std::size_t count = std::fread(block.data(), 1, block.size(), pipe))
        output.append(block.data(), count);
    return {statusOf(pclose(pipe)), output};
}

Started Sandbox::start(const std::vector<std::string>& words, const Environment& environment) const {
    const std::string command = commandLine(words, environment);
    std::array<int, 2> pipe{};
    if (::pipe(pipe.data()) != 0) throw std::runtime_error("no pipe");
    for (const int end : pipe) fcntl(end, F_SETFD, FD_CLOEXEC);  // the copy that the child writes to is its own
    posix_spawn_file_actions_t actions{};
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    posix_spawnattr_t attributes{};
    posix_spawnattr_init(&attributes);
    sigset_t defaults{};
    sigemptyset(&defaults);
    for (int signal = 1; signal < NSIG; ++signal) {
        if (signal != SIGKILL && signal != SIGSTOP) sigaddset(&defaults, signal);  // those two have no other action
    }
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t unblocked{};
    sigemptyset(&unblocked);
    posix_spawnattr_setsigmask(&attributes, &unblocked);
    // Without these flags `posix_spawn` ignores the two signal sets above.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::array<char*, 4> arguments{const_cast<char*>("sh"), const_cast<char*>("-c"), const_cast<char*>(command.c_str()),
                                   nullptr};
    pid_t process = -1;
    // Returns the error number itself rather than setting `errno`.
    const int failure = posix_spawn(&process, "/bin/sh", &actions, &attributes, arguments.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // The pipe reports its end only when no writer is left, so keeping this copy open would make
    // `wait` read forever.
    close(pipe[1]);
    if (failure != 0) {
        close(pipe[0]);
        throw std::runtime_error("cannot start " + command);
    }
    return {process, pipe[0]};
}

Started::~Started() {
    if (waited_) return;
    // SIGKILL ends even a stopped process, so the `waitpid` below cannot hang on one.
    signal(SIGKILL);
    close(output_);
    int ending = 0;
    if (!ending_) waitpid(process_, &ending, 0);
}

void Started::signal(int number) const {
    kill(process_, number);
}

bool Started::stop() {
    signal(SIGSTOP);
    return awaitStop();
}

bool Started::awaitStop() {
    int ending = 0;
    // WUNTRACED makes `waitpid` return for a stop as well as for an end. An end reaps the process
    // here, which is why its status is stored for `wait`.
    while (waitpid(process_, &ending, WUNTRACED) < 0) {
        if (errno != EINTR) return false;
    }
    if (WIFSTOPPED(ending)) return true;
    ending_ = ending;  // it ended first
    return false;
}

void Started::resume() const {
    signal(SIGCONT);
}

bool Started::hasEnded() const {
    if (ending_) return true;
    // Zeroed because `waitid` with WNOHANG also returns 0 when nothing has ended; a process id of
    // 0 then means it is still running.
    siginfo_t state{};
    // Looked at without being reaped, so that `wait` still finds the process and how it ended.
    return waitid(P_PID, static_cast<id_t>(process_), &state, WEXITED | WNOHANG | WNOWAIT) == 0 && state.si_pid != 0;
}

Finished Started::wait(std::chrono::seconds patience) {
    std::string output;
    std::array<char, 4096> block{};
    const auto deadline = std::chrono::steady_clock::now() + patience;
    bool killed = false;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd readable{.fd = output_, .events = POLLIN, .revents = 0};
        // Time left is held at 0 or more, since a negative timeout means no limit to `poll`. After
        // the kill that is wanted: what is left in the pipe is read up to its end.
        const int ready = poll(&readable, 1, killed ? -1 : static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
        if (ready == 0) {
            signal(SIGKILL);  // it outlived its patience
            killed = true;
            continue;
        }
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        const ssize_t count = read(output_, block.data(), block.size());
        // A count of 0 is the end of the output. An interrupted read goes round again.
        if (count == 0 || (count < 0 && errno != EINTR)) break;
        if (count > 0) output.append(block.data(), static_cast<std::size_t>(count));
    }
    close(output_);
    // Skipped when `awaitStop` has already reaped the process; a second `waitpid` would find no
    // child.
    while (!ending_) {
        int ending = 0;
        if (waitpid(process_, &ending, 0) == process_)
            ending_ = ending;
        else if (errno != EINTR)
            throw std::runtime_error("lost the process");
    }
    waited_ = true;
    return {statusOf(*ending_), output};
}

std::map<std::string, std::string> filesIn(const std::string& folder) {
    std::map<std::string, std::string> files;
    // Looks at the folder itself and not into subfolders. An entry that cannot be read is still
    // listed, with empty content.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files[entry.path().filename().string()] = platform::readText(entry.path().string()).value_or("");
    }
    return files;
}

std::string binaryPath() {
    // Fixed at compile time, like the two paths below, so the environment of a test run cannot
    // point them elsewhere.
    return ZOREZ_BINARY;
}

std::string creationWatchPath() {
    return ZOREZ_CREATION_WATCH;
}

std::string sourcePath(std::string_view name) {
    return platform::joinPath(ZOREZ_SOURCE_DIR, name);
}

}  // namespace rilvo::test
