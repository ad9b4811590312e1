// Whole files, folders and paths.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace rilvo::platform {

/// Nothing when the file cannot be opened or read to its end.
std::optional<std::string> readText(const std::string& path);
std::optional<std::vector<std::uint8_t>> readBytes(const std::string& path);

/// Creates or replaces a file. Both the write and the close are checked, so a full disk is an error.
[[nodiscard]] std::error_code writeFile(const std::string& path, std::string_view text);
[[nodiscard]] std::error_code writeFile(const std::string& path, std::span<const std::uint8_t> bytes);

/// Prints "Cannot write <path>: <reason>".
void reportCannotWrite(std::string_view path, std::string_view reason);

bool exists(const std::string& path);

/// Creates a folder and those above it. A failure is left for the writes into it to report.
void createFolder(const std::string& path);

/// `folder` and `name` with one slash between them; nothing is resolved.
std::string joinPath(std::string_view folder, std::string_view name);

/// "a/b.c.mid" gives "a/b.c"; a path without an extension stays whole.
std::string withoutExtension(const std::string& path);

}  // namespace rilvo::platform
