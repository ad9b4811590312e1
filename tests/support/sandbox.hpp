// Runs the real binary in a folder of its own.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rilvo::test {

struct Finished {
    int status;          ///< The exit status, or minus the signal that ended the process.
    std::string output;  ///< Standard output and standard error.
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
    void write(std::string_view name, std::string_view content) const;
    /// Empty when there is no such file.
    std::string read(std::string_view name) const;

    /// Runs `zorez` with this folder as its working folder, its home and its data folder.
    Finished zorez(const std::vector<std::string>& words, const Environment& environment = {}) const;

    /// Runs any program in the same way; the first word is looked up in PATH.
    Finished run(const std::vector<std::string>& words, const Environment& environment = {}) const;

private:
    std::string folder_;
};

/// The path of the built `zorez`.
std::string binaryPath();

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
