// Runs the real binary in a folder of its own.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rilvo::test {

struct Finished {
    int status;          ///< The exit status, or minus the signal that ended the process.
    std::string output;  ///< Standard output and standard error.
};

/// A process that `Sandbox::start` began, with its standard output and standard error in one pipe. One not waited for
/// is killed at the end.
class Started {
public:
    Started(int process, int output) : process_(process), output_(output) {}
    ~Started();
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;

    /// Sends the signal.
    void signal(int number) const;
    /// Stops the process and returns once it has stopped; false when it ended first.
    bool stop();
    /// Returns once the process has stopped, by a signal that someone else sent or that it raised itself; false when
    /// it ended first.
    bool awaitStop();
    /// Lets a stopped process go on.
    void resume() const;
    /// Whether the process has ended; it can still be waited for.
    bool hasEnded() const;
    /// Reads what it printed until it ends, and how it ended. One still running after `patience` is killed, so that a
    /// tool that hangs fails its test rather than holding it up.
    Finished wait(std::chrono::seconds patience = std::chrono::seconds(300));

private:
    int process_;
    int output_;
    std::optional<int> ending_;  ///< As `waitpid` gave it, once the process has ended.
    bool waited_ = false;
};

/// A temporary folder, removed with all it holds when the test ends.
class Sandbox {
public:
    using Environment = std::map<std::string, std::string>;

    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    std::string path(std::string_view name) const;
    /// Writes a file of the test's by plain means, never by the code under test.
    void write(std::string_view name, std::string_view content) const;
    /// Empty when there is no such file.
    std::string read(std::string_view name) const;

    /// Runs `zorez` with this folder as its working folder, its home and its data folder.
    Finished zorez(const std::vector<std::string>& words, const Environment& environment = {}) const;

    /// Runs any program in the same way; the first word is looked up in PATH.
    Finished run(const std::vector<std::string>& words, const Environment& environment = {}) const;

    /// Starts a program as `run` does, without waiting for it, and with every signal at its default action and none
    /// blocked, as an interactive shell starts a command in the foreground, whatever the test runner was given: every
    /// signal but the two that the C library keeps for itself (32 and 33 on Linux), which it leaves ignored.
    Started start(const std::vector<std::string>& words, const Environment& environment = {}) const;

private:
    /// The shell's command line that runs `words` here.
    std::string commandLine(const std::vector<std::string>& words, const Environment& environment) const;

    std::string folder_;
};

/// The files of a folder, by name, with their bytes.
std::map<std::string, std::string> filesIn(const std::string& folder);

/// The path of the built `zorez`.
std::string binaryPath();

/// The path of the library that the tests preload into the tool to watch and steer its writes (see
/// tests/support/preload/creation_watch.cpp); empty where the build has none, as off Linux.
std::string creationWatchPath();

/// The path of a file of the repository, such as "examples/take.json".
std::string sourcePath(std::string_view name);

/// Whether this build, and so the binary under test, runs under AddressSanitizer, which reserves terabytes of address
/// space for its shadow memory at start.
constexpr bool underAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
    return __has_feature(address_sanitizer);
#else
    return false;
#endif
}

}  // namespace rilvo::test
