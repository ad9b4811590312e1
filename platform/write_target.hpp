// What a path that a file is to be written to leads to, looked at once before the write.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include <sys/stat.h>

namespace rilvo::platform {

/// What a path leads to once the links of its last component are followed, and what was found there: what the write
/// is checked against.
struct WriteTarget {
    std::string path;                  ///< The file that the bytes are for, its links followed.
    std::optional<int> ownDescriptor;  ///< The descriptor of this process that the path names, as /dev/stdout does.
    bool othersDescriptor = false;     ///< Whether the path names another process's descriptor, a link to follow.
    std::error_code refusal;           ///< Why it may not be written: a planted link, a file that may not be written.
    std::optional<struct stat> found;  ///< What was there at the check; nothing where there was nothing to see.
    bool absent = false;               ///< Whether there was no file of that name.
};

/// Follows the links of the last component of `path` as the kernel would, refusing a planted one, and looks at what
/// they lead to. A loop of links stops after as many steps as a system follows; the write then tells the error.
WriteTarget examineTarget(const std::string& path);

/// The folder that a path lies in, "." for a bare name.
std::filesystem::path folderOf(const std::filesystem::path& path);

}  // namespace rilvo::platform
