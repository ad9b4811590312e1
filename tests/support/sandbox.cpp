#include "tests/support/sandbox.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <fmt/core.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files.hpp"

namespace rilvo::test {
namespace {

std::string shellWord(std::string_view word) {
    std::string quoted = "'";
    for (const char letter : word) quoted += letter == '\'' ? R"('\'')" : std::string(1, letter);
    return quoted + "'";
}

}  // namespace

// Directly under /tmp, because the path of a socket inside it must stay short.
Sandbox::Sandbox() : folder_("/tmp/zorez-XXXXXX") {
    if (mkdtemp(folder_.data()) == nullptr) throw std::runtime_error("no temporary folder");
}

Sandbox::~Sandbox() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string Sandbox::path(std::string_view name) const {
    return platform::joinPath(folder_, name);
}

void Sandbox::write(std::string_view name, std::string_view content) const {
    if (const std::error_code error = platform::writeFile(path(name), content)) throw std::system_error(error);
}

std::string Sandbox::read(std::string_view name) const {
    return platform::readText(path(name)).value_or("");
}

Finished Sandbox::zorez(const std::vector<std::string>& words, const Environment& environment) const {
    std::vector<std::string> command{binaryPath()};
    command.insert(command.end(), words.begin(), words.end());
    return run(command, environment);
}

Finished Sandbox::run(const std::vector<std::string>& words, const Environment& environment) const {
    std::string command = fmt::format("cd {0} && exec env -u RV_EXPECT HOME={0} XDG_DATA_HOME={0}", folder_);
    for (const auto& [name, value] : environment) command += fmt::format(" {}={}", name, shellWord(value));
    for (const std::string& word : words) command += " " + shellWord(word);
    command += " 2>&1";

    std::FILE* const pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) throw std::runtime_error("cannot start " + command);
    std::string output;
    std::array<char, 4096> block{};
    while (const std::size_t count = std::fread(block.data(), 1, block.size(), pipe))
        output.append(block.data(), count);
    const int ending = pclose(pipe);
    return {WIFEXITED(ending) ? WEXITSTATUS(ending) : -WTERMSIG(ending), output};
}

std::string binaryPath() {
    return ZOREZ_BINARY;
}

std::string sourcePath(std::string_view name) {
    return platform::joinPath(ZOREZ_SOURCE_DIR, name);
}

}  // namespace rilvo::test
