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

/// Creates or replaces a file, whole or not at all where it is replaced, and keeps who may use it. The README's "How
/// files are written" gives the rules in the order in which they are applied.
///
/// - A path that names a descriptor of the process (/dev/stdout, /dev/fd/N, /proc/self/fd/N and their kin) is written
///   through that descriptor, after what the process has printed.
/// - The links of the last component are followed, but one in a sticky folder that anyone may write, such as /tmp,
///   that belongs neither to the process's user nor to the folder's owner is refused with EACCES, whatever the
///   kernel's own guard says. A file that may not be written is refused too.
/// - What is not a regular file (a device, a FIFO, another process's descriptor) and a file of another user's, unless
///   the process is the superuser, are written in place; so is, for the superuser too, a file of another user's that
///   may have been planted in a shared folder, which is refused with EACCES where the kernel's guard for its kind
///   would refuse it (see `WriteTarget::mayBePlanted`). The file that was looked at is held open, so that no other can
///   be given its number meanwhile, and so is its folder, in which the rest of the write goes on whatever the path
///   leads to by then. The name is opened there without following a link, never with O_CREAT where a file is, and,
///   where a regular file was looked at, without waiting for a FIFO's reader. It is written only where it is the held
///   file, or a new file that the open made where the name was freed meanwhile, which a failed write, or a signal
///   that ends the process, removes again. A failed write can cut any other file off.
/// - Any other file is replaced: the bytes go to a new file beside it, `.<name>.<hex>` with the name cut to fit the
///   folder, which takes the target's name once it holds every byte. One that replaces a file is readable by the
///   process's user alone until its bytes are written; it then takes the owner, group, extended attributes and access
///   ACL, and the permission bits, of the file that was looked at, read through the descriptor that holds it, and is
///   flushed to the disk. A new file is made as an ordinary create makes it, with the umask and the folder's default
///   ACL, and takes its name only while no other file bears it, where the file system can rename so. Another file laid
///   under the temporary file's name is neither renamed nor removed, the temporary file is emptied, and the write is
///   refused with EACCES. The file is written in place after all where the folder takes no new file (EACCES, EPERM,
///   EROFS), where the new file cannot take all that the old one has, and where the old one cannot be renamed over
///   because it is busy or on another device, as a file mounted on its own is.
///
/// When a replacement fails, an existing file is as it was and nothing of the write's is left but a temporary file
/// that someone else moved away, emptied; a signal that ends the process removes the new file first (see
/// `endWritesCleanlyOnSignals` for the few that cannot), and so does running out of memory. The cost of a replacement:
/// the new file needs room beside the old one, and a replaced file's other hard links keep the old bytes.
[[nodiscard]] std::error_code writeFile(const std::string& path, std::string_view text);
[[nodiscard]] std::error_code writeFile(const std::string& path, std::span<const std::uint8_t> bytes);

/// Prints "Cannot write <path>: <reason>".
void reportCannotWrite(std::string_view path, std::string_view reason);

bool exists(const std::string& path);

/// Creates a folder that files are to be written into, and those above it. A link that names it and that `writeFile`
/// would refuse as planted is refused with EACCES, since every file written into the folder would follow it; any
/// other failure is left for the writes into it to report.
[[nodiscard]] std::error_code createFolder(const std::string& path);

/// `folder` and `name` with one slash between them; nothing is resolved.
std::string joinPath(std::string_view folder, std::string_view name);

/// "a/b.c.mid" gives "a/b.c"; a path without an extension stays whole.
std::string withoutExtension(const std::string& path);

}  // namespace rilvo::platform
