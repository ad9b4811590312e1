#include "platform/files.hpp"

#include <array>
#include <cerrno>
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

std::error_code lastError() {
    return {errno, std::generic_category()};
}

template <class Content>
std::optional<Content> readWhole(const std::string& path) {
    const File file(std::fopen(path.c_str(), "rb"));
    if (!file) return std::nullopt;
    Content content;
    constexpr std::size_t kBlockSize = 64 * 1024;  ///< Bytes read at a time.
    std::array<typename Content::value_type, kBlockSize> block{};
    while (const std::size_t count = std::fread(block.data(), 1, block.size(), file.get())) {
        content.insert(content.end(), block.data(), block.data() + count);
    }
    if (std::ferror(file.get()) != 0) return std::nullopt;
    return content;
}

std::error_code writeWhole(const std::string& path, const void* data, std::size_t size) {
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) return lastError();
    if (size > 0 && std::fwrite(data, 1, size, file.get()) != size) return lastError();
    return std::fclose(file.release()) == 0 ? std::error_code{} : lastError();
}

}  // namespace

std::optional<std::string> readText(const std::string& path) {
    return readWhole<std::string>(path);
}

std::optional<std::vector<std::uint8_t>> readBytes(const std::string& path) {
    return readWhole<std::vector<std::uint8_t>>(path);
}

std::error_code writeFile(const std::string& path, std::string_view text) {
    return writeWhole(path, text.data(), text.size());
}

std::error_code writeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    return writeWhole(path, bytes.data(), bytes.size());
}

void reportCannotWrite(std::string_view path, std::string_view reason) {
    printLine("Cannot write {}: {}", path, reason);
}

bool exists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

void createFolder(const std::string& path) {
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
}

std::string joinPath(std::string_view folder, std::string_view name) {
    while (folder.ends_with('/')) folder.remove_suffix(1);
    return fmt::format("{}/{}", folder, name);
}

std::string withoutExtension(const std::string& path) {
    return std::filesystem::path(path).replace_extension().string();
}

}  // namespace rilvo::platform
