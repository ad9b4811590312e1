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

/// Creates or replaces a file, whole or not at all. The bytes go to a new file beside it, `.<name>.<hex>` with the name
/// cut to fit the folder, which only the process's user may read and which takes the target's place once the bytes are
/// all on the disk. On a failure nothing is left behind and an existing file is as it was; a signal that ends the
/// process removes the new file first (see `endWritesCleanlyOnSignals`), so that only SIGKILL, or a crash, can leave
/// it. The cost: the new file needs room beside the old one, and a replaced file's other hard links keep the old bytes.
///
/// A replaced file keeps its permission bits (and its owner, as far as the process may give it), and a new one gets
/// those of an ordinary create. A symbolic link stays a link to the file it names, and is followed only where the
/// kernel's guard against planted links would follow it: a link in a sticky folder that anyone may write, such as
/// /tmp, that belongs neither to the process's user nor to the folder's owner is refused with EACCES.
///
/// Written in place are what is not a regular file (a device, a FIFO), a name of an open descriptor such as
/// /dev/stdout, a file whose folder takes no new file (EACCES, EPERM, EROFS at its creation) or keeps it from being
/// replaced, as a sticky folder keeps another user's file, and a file that cannot be renamed over because it is busy or
/// on another device, as a file that a container mounts on its own is.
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
