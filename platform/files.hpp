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

/// Creates or replaces a file, whole or not at all: the bytes go to a new file in the same folder, which takes the
/// target's place once they are all on the disk. A file that is replaced keeps its permission bits (and its owner, as
/// far as the process may give it), and a symbolic link stays a link to the file it names. On a failure nothing is left
/// behind and an existing file is as it was. What is not a regular file (a device, a FIFO) is written in place, and so
/// are a name of an open descriptor, such as /dev/stdout, and a file whose folder takes no new file or keeps it from
/// being replaced.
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
