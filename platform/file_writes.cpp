// How a file is written: through a descriptor, in place, or replaced whole by a temporary file beside it. Which of
// them, or a refusal, is decided in `wayToWrite`, and what sends a replacement back to a write in place in
// `givesWayToInPlace`; the README's "How files are written" says the same, rule by rule.
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/errors.hpp"
#include "platform/files.hpp"
#include "platform/replacement.hpp"
#include "platform/signals.hpp"
#include "platform/write_target.hpp"

namespace rilvo::platform {
namespace {

enum class Way {
    throughDescriptor,  ///< The bytes go through a descriptor that the process holds.
    refuse,
    inPlace,  ///< The file is opened as it is, cut and written.
    replace,  ///< A temporary file beside it takes its place once it holds every byte.
};

/// How a target is written, in the order of the README's account.
Way wayToWrite(const WriteTarget& target) {
    // /dev/stdout, /dev/fd/1 or /proc/self/fd/1: through the descriptor, so that its bytes come in order with the
    // process's other output to it.
    if (target.ownDescriptor) return Way::throughDescriptor;
    // A planted link, or a file that may not be written.
    if (target.refusal) return Way::refuse;
    // A new file is made as a temporary file first; a path that cannot be looked at is opened, to tell why.
    if (!target.found) return target.absent ? Way::replace : Way::inPlace;
    // Another process's descriptor, a device, a FIFO, a folder: what they make of the bytes is theirs to say.
    if (target.othersDescriptor || !S_ISREG(target.found->st_mode)) return Way::inPlace;
    // A file that may have been planted in a shared folder, which the kernel's guards judge as they judge
    // `cat > file`, and any other file of another user's, which a new file could not give back to them unless the
    // process is the superuser.
    if (target.mayBePlanted || (target.found->st_uid != geteuid() && geteuid() != 0)) return Way::inPlace;
    return Way::replace;
}

/// The stages of a replacement, by which its failures are told apart.
enum class Stage { make, fill, dress, rename };

/// Whether a replacement that failed at `stage` with `error` leaves the file to be written in place: where the folder
/// takes no new file, where the new file cannot take the old one's owner, group, ACL or attributes, and where the old
/// file cannot be renamed over because it is busy or on another device, as a file that a container mounts on its own
/// is. Any other failure, a full disk or a quota above all, would only cut the file off in place.
bool givesWayToInPlace(Stage stage, std::error_code error) {
    switch (stage) {
        case Stage::make:
            return error == std::errc::permission_denied || error == std::errc::operation_not_permitted ||
                   error == std::errc::read_only_file_system;
        case Stage::dress: return error != std::errc::no_space_on_device && error.value() != EDQUOT;
        case Stage::rename: return error == std::errc::device_or_resource_busy || error == std::errc::cross_device_link;
        case Stage::fill: return false;
    }
    return false;
}

/// Writes the bytes after whatever the process has printed, at the descriptor's own offset.
std::error_code writeThrough(int descriptor, std::span<const std::byte> bytes) {
    std::fflush(nullptr);
    return writeAll(descriptor, bytes);
}

/// An ordinary create: the mode that the umask and the folder's default ACL give.
constexpr mode_t kNewFileMode = 0666;
/// Readable and writable by its owner alone: the mode of a file that replaces another until its bytes are all there.
constexpr mode_t kPrivateMode = 0600;

/// How the name of a target that was looked at is opened for a write in place: without following a last link, unless
/// the look stopped at one (another process's descriptor, a link of a loop, or one that could not be read), and
/// without waiting for a reader where a regular file was looked at, since a FIFO laid under its name would hold the
/// open until one came.
int inPlaceFlags(const WriteTarget& target) {
    const bool wasALink = target.found && S_ISLNK(target.found->st_mode);
    const bool wasRegular = target.found && S_ISREG(target.found->st_mode);
    int flags = O_WRONLY | O_CLOEXEC;
    if (!target.othersDescriptor && !wasALink) flags |= O_NOFOLLOW;
    if (wasRegular) flags |= O_NONBLOCK;
    return flags;
}

/// A name opened for a write in place.
struct OpenedInPlace {
    int descriptor = -1;
    bool madeAnew = false;  ///< Whether the open itself made the file, the name being free.
    struct stat made {};    ///< That file, as it was made.
};

/// Opens `target.name` in the folder where it was looked at, or the path where no folder could be held, as `flags`
/// say.
int openTarget(const WriteTarget& target, int flags) {
    return target.folder ? openat(target.folder.get(), target.name.c_str(), flags, kNewFileMode)
                         : open(target.path.c_str(), flags, kNewFileMode);
}

/// Makes the target's name anew or not at all, and arms `removal` with it, with no signal between the two, so that a
/// signal that ends the process before the file holds every byte removes it.
OpenedInPlace makeAnew(const WriteTarget& target, int flags, RemovalOnSignal& removal) {
    const SignalsHeldBack heldBack;
    OpenedInPlace file{.descriptor = openTarget(target, flags | O_CREAT | O_EXCL), .madeAnew = true};
    if (file.descriptor < 0) return file;
    if (fstat(file.descriptor, &file.made) == 0 && target.folder)
        removal.arm(target.folder.get(), target.name, file.descriptor, file.made);
    return file;
}

/// Opens the name of the target as `flags` say, and never with O_CREAT where a file is, so that it makes none unawares:
/// a name that was found free, or could not be looked at, or was freed since the look, is made anew or not at all, and
/// a file laid there meanwhile is not taken for one that the open made. The kernel's guards for shared folders, which
/// judge only an open with O_CREAT of a file that is there, were applied at the look.
OpenedInPlace openInPlace(const WriteTarget& target, int flags, RemovalOnSignal& removal) {
    if (target.othersDescriptor) return {.descriptor = open(target.path.c_str(), flags), .madeAnew = false};
    if (target.found) {
        const int descriptor = openTarget(target, flags);
        if (descriptor >= 0 || errno != ENOENT) return {.descriptor = descriptor, .madeAnew = false};
    }
    return makeAnew(target, flags, removal);
}

/// Writes the bytes into the file open as `file` once it is seen to be the one to write: one that the open made, or
/// the one that was looked at, which the held descriptor keeps from giving its number to a file laid under the name
/// since. A regular file is cut first; a FIFO or a device takes the bytes as it is.
std::error_code writeOpened(const OpenedInPlace& file, const WriteTarget& target, std::span<const std::byte> bytes) {
    struct stat opened {};
    if (fstat(file.descriptor, &opened) != 0) return lastError();
    if (!file.madeAnew && target.found && !isSameFile(opened, *target.found)) return refused();
    if (const int flags = fcntl(file.descriptor, F_GETFL);
        flags < 0 || fcntl(file.descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return lastError();
    if (S_ISREG(opened.st_mode) && ftruncate(file.descriptor, 0) != 0) return lastError();
    return writeAll(file.descriptor, bytes);
}

/// Removes the file that `file` made as long as the name still bears it.
void removeMadeAnew(const OpenedInPlace& file, const WriteTarget& target) {
    if (target.folder && bearsTheFile(target.folder.get(), target.name, file.made))
        unlinkat(target.folder.get(), target.name.c_str(), 0);
}

/// Opens the file that was looked at as it is, cuts a regular one and writes the bytes.
std::error_code writeInPlace(const WriteTarget& target, std::span<const std::byte> bytes) {
    const int flags = inPlaceFlags(target);
    RemovalOnSignal removal;  // of a file that the open makes anew, until it holds every byte
    const OpenedInPlace file = openInPlace(target, flags, removal);
    if (file.descriptor < 0) {
        // A link, or a FIFO without a reader, where a file was looked at; a file laid where that file was removed.
        const bool laidSince = (errno == ELOOP && (flags & O_NOFOLLOW) != 0) ||
                               (errno == ENXIO && (flags & O_NONBLOCK) != 0) || (errno == EEXIST && target.found);
        return laidSince ? refused() : lastError();
    }
    std::error_code error = writeOpened(file, target, bytes);
    {
        // A file that the open made and the write could not fill is not left behind.
        const SignalsHeldBack heldBack;  // no signal between the removal and the disarming
        if (error && file.madeAnew) removeMadeAnew(file, target);
        removal.disarm();
    }
    if (close(file.descriptor) != 0 && !error) error = lastError();
    return error;
}

/// Where a replacement stopped, and why; no error when it took the target's place.
struct Failure {
    Stage stage = Stage::make;
    std::error_code error;
};

/// Writes a temporary file and renames it over the target. A new file is made as an ordinary create makes it; one
/// that replaces a file is private until it holds every byte and has what the old file had.
Failure replace(const WriteTarget& target, std::span<const std::byte> bytes) {
    Replacement replacement(target.folder.get(), target.name, target.found ? kPrivateMode : kNewFileMode);
    if (const std::error_code error = replacement.creationError()) return {.stage = Stage::make, .error = error};
    if (const std::error_code error = replacement.fill(bytes)) return {.stage = Stage::fill, .error = error};
    if (target.found) {
        if (const std::error_code error = replacement.dress(target.held.get()))
            return {.stage = Stage::dress, .error = error};
    }
    if (const std::error_code error = replacement.sync()) return {.stage = Stage::fill, .error = error};
    return {.stage = Stage::rename, .error = replacement.takePlace(/*onlyNew=*/!target.found)};
}

std::error_code writeWhole(const std::string& path, std::span<const std::byte> bytes) {
    const WriteTarget target = examineTarget(path);
    switch (wayToWrite(target)) {
        case Way::throughDescriptor: return writeThrough(*target.ownDescriptor, bytes);
        case Way::refuse: return target.refusal;
        case Way::inPlace: return writeInPlace(target, bytes);
        case Way::replace: break;
    }
    const Failure failure = replace(target, bytes);
    if (failure.error && givesWayToInPlace(failure.stage, failure.error)) return writeInPlace(target, bytes);
    return failure.error;
}

}  // namespace

std::error_code writeFile(const std::string& path, std::string_view text) {
    return writeWhole(path, std::as_bytes(std::span<const char>(text.data(), text.size())));
}

std::error_code writeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    return writeWhole(path, std::as_bytes(bytes));
}

std::error_code createFolder(const std::string& path) {
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
    // A slash, a "." or a ".." at the end would have the link followed before it is looked at, ".." from where the
    // link leads: the name before them is the one to look at. It is looked at once, before the files are written.
    std::filesystem::path link = path;
    while (link.has_parent_path() && link.parent_path() != link &&
           (!link.has_filename() || link.filename() == "." || link.filename() == ".."))
        link = link.parent_path();
    // Its only refusal is that of a planted link: a file that may not be written was found, and is no folder.
    const WriteTarget target = examineTarget(link.string());
    return target.found ? std::error_code{} : target.refusal;
}

}  // namespace rilvo::platform
