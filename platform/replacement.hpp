// A new file beside another, which takes its place once it holds every byte.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <system_error>

#include <sys/stat.h>

#include "platform/signals.hpp"

namespace rilvo::platform {

/// Writes every byte, going on after an interrupted or a short write.
std::error_code writeAll(int descriptor, std::span<const std::byte> bytes);

/// A new file beside the target, under a name of its own that starts with a dot and is cut to fit the folder. Unless
/// it takes the target's place, it is removed again, and so it is by a signal that ends the process; only while that
/// name bears it, since in a folder where others may rename another file may bear it by then. One that someone else
/// has moved away is emptied instead, while the file is still open.
class Replacement {
public:
    /// Made with `mode` beside `targetName` in the folder open as `folder`, which stays open while the replacement
    /// lasts: private where it replaces a file, an ordinary create's where it makes a new one.
    Replacement(int folder, std::string targetName, mode_t mode);
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    /// Why no temporary file could be made; nothing when it was.
    std::error_code creationError() const { return creationError_; }

    std::error_code fill(std::span<const std::byte> bytes) const { return writeAll(descriptor_, bytes); }

    /// Gives the filled file what the file held as `original` has now: its owner and group, its attributes and access
    /// ACL, then its permission bits, all read through that descriptor, so that a file laid under the target's name
    /// meanwhile gives nothing. Only a superuser may give a file away, and a member of a group give it to that group. A
    /// change of owner clears the set-ID bits, and so may a write, so the bits come last; the kernel still clears the
    /// set-group-ID bit of a group that the process is not in, unless it is the superuser's.
    std::error_code dress(int original) const;

    /// Flushes the file's bytes to the disk.
    std::error_code sync() const;

    /// Renames the file over the target, or where `onlyNew`, to the target's name only while nothing bears it, and
    /// closes it. Where another file bears the temporary file's name by now, that one is neither renamed nor removed,
    /// and the write is refused; so it is where the target's name does not bear the file once it is renamed, as
    /// another renamed over either name at that moment would have it. The folder is not flushed after the rename.
    std::error_code takePlace(bool onlyNew);

private:
    /// Makes the file under `name_` with `mode`, held open, and arms its removal; EEXIST where the name is taken.
    std::error_code make(mode_t mode);
    /// Removes the file, or where its name bears another by now, empties it.
    void removeOrEmpty() const;

    RemovalOnSignal removal_;  ///< Taken first, so that it lasts until the temporary file is gone.
    int folder_;               ///< The folder of the target, where the temporary file lies.
    std::string targetName_;
    std::string name_;  ///< The temporary file's.
    int descriptor_ = -1;
    struct stat made_ {};  ///< The temporary file, as it was made.
    std::error_code creationError_;
    bool holding_ = false;  ///< Whether the file is yet to take the target's name, and so to be removed at the end.
};

}  // namespace rilvo::platform
