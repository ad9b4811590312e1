/*
 * Reads whole files into a string or a byte vector through one shared template, and offers small
 * helpers for paths. A file that cannot be read comes back as an empty optional.
 */
#include "platform/files.hpp"

#include <array>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/console.hpp"

namespace rilvo::platform {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

template <class Content>
std::optional<Content> readWhole(const std::string& path) {
    const File file(std::fopen(path.c_str(), "rb"));
    if (!file) return std::nullopt;
    Content content;
    constexpr std::size_t kBlockSize = 64 * 1024;  ///< Bytes read at a time.
    std::array<typename Content::value_type, kBlockSize> block{};
    // With an element size of 1 the result counts bytes, so a short last block is added exactly:
    // 100000 bytes come as 65536, then 34464, then 0.
    while (const std::size_t count = std::fread(block.data(), 1, block.size(), file.get())) {
        content.insert(content.end(), block.data(), block.data() + count);
    }
    // A count of 0 means the end or an error; without this check a half-read file would pass as
    // whole.
    if (std::ferror(file.get()) != 0) return std::nullopt;
    return content;
}

}  // namespace

std::optional<std::string> readText(const std::string& path) {
    return readWhole<std::string>(path);
}

std::optional<std::vector<std::uint8_t>> readBytes(const std::string& path) {
    return readWhole<std::vector<std::uint8_t>>(path);
}

void reportCannotWrite(std::string_view path, std::string_view reason) {
    printLine("Cannot write {}: {}", path, reason);
}

bool exists(const std::string& path) {
    // Taking the error code keeps a failed lookup from throwing; it counts as not existing.
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

// "a//" and "b" give "a/b"; "/" and "b" give "/b".
std::string joinPath(std::string_view folder, std::string_view name) {
    while (folder.ends_with('/')) folder.remove_suffix(1);
    return fmt::format("{}/{}", folder, name);
}

std::string withoutExtension(const std::string& path) {
    return std::filesystem::path(path).replace_extension().string();
}

}  // namespace rilvo::platform
