// What a path that a file is to be written to leads to, looked at once before the write.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include <sys/stat.h>

#include "platform/descriptor.hpp"

namespace rilvo::platform {

/// What a path leads to once the links of its last component are followed, and what was found there: what the write
/// is checked against.
struct WriteTarget {
    /// Where the bytes go: the name that the links lead to, or the link itself where it is refused as planted or
    /// names another process's descriptor.
    std::string path;
    std::string name;                  ///< The last component of `path`, as it is looked up in `folder`.
    std::optional<int> ownDescriptor;  ///< The descriptor of this process that the path names, as /dev/stdout does.
    bool othersDescriptor = false;     ///< Whether the path names another process's descriptor, a link to follow.
    std::error_code refusal;           ///< Why it may not be written: a planted link, a file that may not be written.
    std::optional<struct stat> found;  ///< What was there at the look; nothing where there was nothing to see.
    /// The folder that `name` was looked at in, held open: a file is made, renamed and opened in it, whatever its path
    /// leads to by then. None where it could not be opened, or the target is a descriptor.
    Descriptor folder;
    /// The very file that was looked at, held open without reading or writing it where the system allows that (on
    /// Linux), else a regular file held open for reading: while it is held, no other file can take its number, so
    /// that a file laid under the name since is told from it, and a replacement takes the rights of this one.
    Descriptor held;
    /// Whether the file found, a regular file or a FIFO, lies in a sticky folder that others may add to, as /tmp, and
    /// belongs neither to the process's user nor to the folder's owner: one that someone else may have laid there to
    /// catch the process's bytes. Where the kernel's guard for its kind (fs.protected_regular, fs.protected_fifos)
    /// would refuse to open it with O_CREAT, as `cat > file` opens it, it is refused with EACCES as well.
    bool mayBePlanted = false;
    bool absent = false;  ///< Whether there was no file of that name.
};

/// Follows the links of the last component of `path` as the kernel would, refusing a planted one, and looks at what
/// they lead to. A loop of links stops after as many steps as a system follows; the write then tells the error.
WriteTarget examineTarget(const std::string& path);

/// Whether the two are the same file, as it was when each was looked at: the same device, number and type.
bool isSameFile(const struct stat& one, const struct stat& other);

/// Whether `name`, not followed, still bears `file` in the folder open as `folder`. In a folder where others may
/// rename, another file may bear it the moment after: no call of the system keeps a look and an act on a name together.
bool bearsTheFile(int folder, const std::string& name, const struct stat& file);

/// The folder that a path lies in, "." for a bare name.
std::filesystem::path folderOf(const std::filesystem::path& path);

}  // namespace rilvo::platform
