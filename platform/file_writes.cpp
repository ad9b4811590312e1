// How a file is written: through a descriptor, in place, or replaced whole by a temporary file beside it. Which of
// them, or a refusal, is decided in `wayToWrite`, and what sends a replacement back to a write in place in
// `givesWayToInPlace`; the README's "How files are written" says the same, rule by rule.
#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <fmt/core.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/extended_attributes.hpp"
#include "platform/files.hpp"
#include "platform/signals.hpp"

namespace rilvo::platform {
namespace {

std::error_code lastError() {
    return {errno, std::generic_category()};
}

std::error_code refused() {
    return std::make_error_code(std::errc::permission_denied);
}

/// What a path leads to once the links of its last component are followed, and what was found there: what the write
/// is checked against.
struct Target {
    std::string path;                  ///< The file that the bytes are for, its links followed.
    std::optional<int> ownDescriptor;  ///< The descriptor of this process that the path names, as /dev/stdout does.
    bool othersDescriptor = false;     ///< Whether the path names another process's descriptor, a link to follow.
    std::error_code refusal;           ///< Why it may not be written: a planted link, a file that may not be written.
    std::optional<struct stat> found;  ///< What was there at the check; nothing where there was nothing to see.
    bool absent = false;               ///< Whether there was no file of that name.
};

/// The folder that a path lies in, "." for a bare name.
std::filesystem::path folderOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : ".";
}

/// Whether `text` is a number of digits alone, as the name of a descriptor or a process is.
bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

/// The descriptor that a name of digits gives, where it is one that a process may hold.
std::optional<int> descriptorNumbered(const std::filesystem::path& name) {
    const std::string digits = name.string();
    int descriptor = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), descriptor);
    if (!allDigits(digits) || error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return descriptor;
}

/// The descriptor of this process that `path` names as it is spelled, as macOS spells them: /dev/stdout, /dev/fd/1.
std::optional<int> descriptorSpelled(const std::filesystem::path& path) {
    constexpr std::array kStandard{"/dev/stdin", "/dev/stdout", "/dev/stderr"};
    for (std::size_t descriptor = 0; descriptor < kStandard.size(); ++descriptor) {
        if (path == kStandard.at(descriptor)) return static_cast<int>(descriptor);
    }
    if (path.parent_path() == "/dev/fd") return descriptorNumbered(path.filename());
    return std::nullopt;
}

/// Whose descriptor the link `link` names, as Linux names them: the link lies in /proc/<process>/fd, or in
/// /proc/<process>/task/<thread>/fd, which /dev/fd, /dev/stdout, /proc/self and /proc/thread-self lead to.
struct DescriptorLink {
    bool isOne = false;
    std::optional<int> own;  ///< The number, where the process is this one.
};

DescriptorLink descriptorLinked(const std::filesystem::path& link) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::canonical(folderOf(link), error);
    if (error || folder.filename() != "fd") return {};
    std::filesystem::path process = folder.parent_path();
    if (process.parent_path().filename() == "task") process = process.parent_path().parent_path();
    if (process.parent_path() != "/proc" || !allDigits(process.filename().string())) return {};
    const bool own = process.filename() == std::to_string(getpid());
    return {.isOne = true, .own = own ? descriptorNumbered(link.filename()) : std::nullopt};
}

/// Whether the kernel's guard against planted links would keep a process from following `link`: it lies in a folder
/// that anyone may add to but only owners may clean, as /tmp, and belongs neither to the user running the process nor
/// to the folder's owner. Such a link may have been laid by someone else to make the process write where they may not.
bool isPlanted(const std::filesystem::path& link, const struct stat& linkStatus) {
    struct stat folder {};
    if (stat(folderOf(link).c_str(), &folder) != 0) return false;
    constexpr mode_t kShared = S_ISVTX | S_IWOTH;
    return (folder.st_mode & kShared) == kShared && linkStatus.st_uid != geteuid() &&
           linkStatus.st_uid != folder.st_uid;
}

/// What a link to a descriptor leads to: one of this process's own, or what another process has open, which is
/// looked at, and opened, through the link.
Target descriptorTarget(const std::filesystem::path& link, const DescriptorLink& descriptor) {
    if (descriptor.own) return {.ownDescriptor = descriptor.own};
    Target other{.path = link, .othersDescriptor = true};
    struct stat found {};
    if (stat(link.c_str(), &found) == 0) other.found = found;
    return other;
}

/// Follows the links of the last component of `path` as the kernel would, refusing a planted one, and looks at what
/// they lead to. A loop of links stops after as many steps as a system follows; the write then tells the error.
Target examine(const std::string& path) {
    constexpr int kMostLinks = 40;  ///< The links that Linux follows in one path.
    std::filesystem::path leadsTo = path;
    struct stat found {};
    int lookError = 0;
    for (int step = 0; step <= kMostLinks; ++step) {
        if (const std::optional<int> descriptor = descriptorSpelled(leadsTo)) return {.ownDescriptor = descriptor};
        if (lstat(leadsTo.c_str(), &found) != 0) {
            lookError = errno;
            break;
        }
        if (!S_ISLNK(found.st_mode) || step == kMostLinks) break;
        if (isPlanted(leadsTo, found)) return {.path = leadsTo, .refusal = refused()};
        if (const DescriptorLink descriptor = descriptorLinked(leadsTo); descriptor.isOne)
            return descriptorTarget(leadsTo, descriptor);
        std::error_code error;
        const std::filesystem::path link = std::filesystem::read_symlink(leadsTo, error);
        if (error) break;
        leadsTo = link.is_absolute() ? link : leadsTo.parent_path() / link;
    }
    Target target{.path = leadsTo};
    if (lookError == 0) {
        target.found = found;
        // A file that may not be written is not replaced either, although its folder would allow that.
        if (S_ISREG(found.st_mode) && faccessat(AT_FDCWD, leadsTo.c_str(), W_OK, AT_EACCESS) != 0)
            target.refusal = lastError();
    }
    target.absent = lookError == ENOENT && leadsTo.has_filename();
    return target;
}

enum class Way {
    throughDescriptor,  ///< The bytes go through a descriptor that the process holds.
    refuse,
    inPlace,  ///< The file is opened as it is, cut and written.
    replace,  ///< A temporary file beside it takes its place once it holds every byte.
};

/// How a target is written, in the order of the README's account.
Way wayToWrite(const Target& target) {
    // /dev/stdout, /dev/fd/1 or /proc/self/fd/1: through the descriptor, so that its bytes come in order with the
    // process's other output to it.
    if (target.ownDescriptor) return Way::throughDescriptor;
    // A planted link, or a file that may not be written.
    if (target.refusal) return Way::refuse;
    // A new file is made as a temporary file first; a path that cannot be looked at is opened, to tell why.
    if (!target.found) return target.absent ? Way::replace : Way::inPlace;
    // Another process's descriptor, a device, a FIFO, a folder: what they make of the bytes is theirs to say.
    if (target.othersDescriptor || !S_ISREG(target.found->st_mode)) return Way::inPlace;
    // A file of another user's, which a new file could not give back to them, unless the process is the superuser.
    if (target.found->st_uid != geteuid() && geteuid() != 0) return Way::inPlace;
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
        case Stage::dress: return true;
        case Stage::rename: return error == std::errc::device_or_resource_busy || error == std::errc::cross_device_link;
        case Stage::fill: return false;
    }
    return false;
}

std::error_code writeAll(int descriptor, std::span<const std::byte> bytes) {
    while (!bytes.empty()) {
        const ssize_t count = write(descriptor, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return lastError();
        bytes = bytes.subspan(static_cast<std::size_t>(count));
    }
    return {};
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
constexpr mode_t kPermissionBits = 07777;

/// Whether the file open as `opened` is the one that was checked, so that a link or a file laid under the name since
/// is not written. A name where nothing was has just been made by the open itself.
bool isTheChecked(const struct stat& opened, const Target& target) {
    if (!target.found) return true;
    return opened.st_dev == target.found->st_dev && opened.st_ino == target.found->st_ino;
}

/// How a checked target is opened in place. A file is opened with O_CREAT, as `cat > file` opens it, so that the
/// kernel's guards for files in shared folders apply as they would to that; without following a last link, unless
/// the link is another process's descriptor or one of a loop; and without waiting for a reader where a regular file
/// was checked, since a FIFO laid under its name would hold the open until one came. A name where nothing was is
/// made anew or not at all.
int inPlaceFlags(const Target& target) {
    const bool wasALink = target.found && S_ISLNK(target.found->st_mode);
    const bool wasRegular = target.found && S_ISREG(target.found->st_mode);
    int flags = O_WRONLY | O_CLOEXEC;
    if (!target.othersDescriptor) flags |= target.found ? O_CREAT : O_CREAT | O_EXCL;
    if (!target.othersDescriptor && !wasALink) flags |= O_NOFOLLOW;
    if (wasRegular) flags |= O_NONBLOCK;
    return flags;
}

/// Writes the bytes into the file open as `descriptor` once it is seen to be the checked one, a regular file cut first.
std::error_code writeOpened(int descriptor, const Target& target, std::span<const std::byte> bytes) {
    struct stat opened {};
    if (fstat(descriptor, &opened) != 0) return lastError();
    if (!isTheChecked(opened, target)) return refused();
    if (const int flags = fcntl(descriptor, F_GETFL); flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return lastError();
    if (S_ISREG(opened.st_mode) && ftruncate(descriptor, 0) != 0) return lastError();
    return writeAll(descriptor, bytes);
}

/// Opens the checked file as it is, cuts a regular one and writes the bytes.
std::error_code writeInPlace(const Target& target, std::span<const std::byte> bytes) {
    const int flags = inPlaceFlags(target);
    const int descriptor = open(target.path.c_str(), flags, kNewFileMode);
    if (descriptor < 0) {
        // A link, or a FIFO without a reader, where a file was checked.
        const bool laidSince =
            (errno == ELOOP && (flags & O_NOFOLLOW) != 0) || (errno == ENXIO && (flags & O_NONBLOCK) != 0);
        return laidSince ? refused() : lastError();
    }
    const std::error_code error = writeOpened(descriptor, target, bytes);
    if (close(descriptor) != 0 && !error) return lastError();
    return error;
}

/// How a folder is held while files are made, renamed and removed in it: for search alone where the system allows,
/// so that a folder that may be entered and written, but not listed, serves too.
#if defined(O_PATH)
constexpr int kFolderAccess = O_PATH | O_DIRECTORY | O_CLOEXEC;
#elif defined(O_SEARCH)
constexpr int kFolderAccess = O_SEARCH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kFolderAccess = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

/// The longest name that the folder's file system takes, in bytes, or 255, the common limit, where it does not say.
std::size_t longestName(int folder) {
    constexpr long kCommonLongest = 255;
    const long longest = fpathconf(folder, _PC_NAME_MAX);
    return static_cast<std::size_t>(longest > 0 ? longest : kCommonLongest);
}

/// At most `size` bytes from the start of `name`, cut where a character ends: macOS takes only names of valid UTF-8.
std::string_view startOf(std::string_view name, std::size_t size) {
    if (name.size() <= size) return name;
    constexpr unsigned kContinuationMask = 0xC0;  ///< The two high bits, which are 10 in every byte but the first.
    constexpr unsigned kContinuation = 0x80;
    while (size > 0 && (static_cast<unsigned char>(name[size]) & kContinuationMask) == kContinuation) --size;
    return name.substr(0, size);
}

/// Renames `from` to `to` in the folder unless a file of that name has come to be meanwhile, which fails with EEXIST.
/// Where the system or the file system cannot rename so, a plain rename does.
bool renameToNewName(int folder, const std::string& from, const std::string& to) {
#if defined(RENAME_NOREPLACE)
    if (renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#elif defined(RENAME_EXCL)
    if (renameatx_np(folder, from.c_str(), folder, to.c_str(), RENAME_EXCL) == 0) return true;
    if (errno != EINVAL && errno != ENOTSUP) return false;
#endif
    return renameat(folder, from.c_str(), folder, to.c_str()) == 0;
}

/// Where a replacement stopped, and why; no error when it took the target's place.
struct Failure {
    Stage stage = Stage::make;
    std::error_code error;
};

/// A new file beside the target, under a name of its own that starts with a dot and is cut to fit the folder. Unless
/// it takes the target's place, it is removed again.
class Replacement {
public:
    /// Made with `mode`: private where it replaces a file, an ordinary create's where it makes a new one.
    Replacement(const std::filesystem::path& target, mode_t mode) : targetName_(target.filename().string()) {
        folder_ = open(folderOf(target).c_str(), kFolderAccess);
        if (folder_ < 0) {
            creationError_ = lastError();
            return;
        }
        constexpr std::size_t kAddedBytes = 10;  ///< A dot before the target's name, a dot and 8 hex digits after it.
        const std::size_t longest = std::min(longestName(folder_), RemovalOnSignal::kLongestName);
        const std::string_view stem = startOf(targetName_, longest > kAddedBytes ? longest - kAddedBytes : 0);
        constexpr int kNamesToTry = 100;  ///< Names already taken are skipped; so many in a row mean something else.
        std::random_device entropy;
        for (int attempt = 0; attempt < kNamesToTry && descriptor_ < 0; ++attempt) {
            name_ = fmt::format(".{}.{:08x}", stem, entropy());
            const SignalsHeldBack heldBack;  // no signal between the making and the arming
            descriptor_ = openat(folder_, name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (descriptor_ >= 0) {
                removal_.arm(folder_, name_);
            } else if (errno != EEXIST) {
                break;
            }
        }
        if (descriptor_ < 0) creationError_ = lastError();
        holding_ = descriptor_ >= 0;
    }
    ~Replacement() {
        if (descriptor_ >= 0) close(descriptor_);
        {
            const SignalsHeldBack heldBack;  // no signal between the removal and the disarming
            if (holding_) unlinkat(folder_, name_.c_str(), 0);
            removal_.disarm();
        }
        if (folder_ >= 0) close(folder_);
    }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    /// Why no temporary file could be made; nothing when it was.
    std::error_code creationError() const { return creationError_; }

    std::error_code fill(std::span<const std::byte> bytes) const { return writeAll(descriptor_, bytes); }

    /// Gives the filled file what the file at `original` has, as `found`: its owner and group, its attributes and
    /// access ACL, then its permission bits. Only a superuser may give a file away, and a member of a group give it
    /// to that group. A change of owner clears the set-ID bits, and so may a write, so the bits come last.
    std::error_code dress(const std::string& original, const struct stat& found) const {
        struct stat made {};
        if (fstat(descriptor_, &made) != 0) return lastError();
        if ((made.st_uid != found.st_uid || made.st_gid != found.st_gid) &&
            fchown(descriptor_, found.st_uid, found.st_gid) != 0)
            return lastError();
        if (const std::error_code error = copyExtendedAttributes(original, descriptor_)) return error;
        if (fchmod(descriptor_, found.st_mode & kPermissionBits) != 0) return lastError();
        return {};
    }

    /// Flushes the file to the disk and closes it.
    std::error_code sync() {
        if (fsync(descriptor_) != 0) return lastError();
        if (close(std::exchange(descriptor_, -1)) != 0) return lastError();
        return {};
    }

    /// Renames the file over the target, or where `onlyNew`, to the target's name only while nothing bears it.
    std::error_code takePlace(bool onlyNew) {
        const SignalsHeldBack heldBack;  // no signal between the renaming and the disarming
        const bool renamed = onlyNew ? renameToNewName(folder_, name_, targetName_)
                                     : renameat(folder_, name_.c_str(), folder_, targetName_.c_str()) == 0;
        if (!renamed) return lastError();
        holding_ = false;
        removal_.disarm();
        return {};
    }

private:
    RemovalOnSignal removal_;  ///< Taken first, so that it lasts until the temporary file is gone.
    std::string targetName_;
    int folder_ = -1;   ///< The folder of the target, where the temporary file lies.
    std::string name_;  ///< The temporary file's.
    int descriptor_ = -1;
    std::error_code creationError_;
    bool holding_ = false;  ///< Whether the temporary file is there under its own name.
};

/// Writes a temporary file and renames it over the target. A new file is made as an ordinary create makes it; one
/// that replaces a file is private until it holds every byte and has what the old file had.
Failure replace(const Target& target, std::span<const std::byte> bytes) {
    Replacement replacement(target.path, target.found ? kPrivateMode : kNewFileMode);
    if (const std::error_code error = replacement.creationError()) return {.stage = Stage::make, .error = error};
    if (const std::error_code error = replacement.fill(bytes)) return {.stage = Stage::fill, .error = error};
    if (target.found) {
        if (const std::error_code error = replacement.dress(target.path, *target.found))
            return {.stage = Stage::dress, .error = error};
    }
    if (const std::error_code error = replacement.sync()) return {.stage = Stage::fill, .error = error};
    return {.stage = Stage::rename, .error = replacement.takePlace(/*onlyNew=*/!target.found)};
}

std::error_code writeWhole(const std::string& path, std::span<const std::byte> bytes) {
    const Target target = examine(path);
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
    // A slash or a "." at the end would have the link followed before it is looked at, and so would "..", which the
    // kernel takes from where the link leads: the name before them is the one to look at.
    std::string link = std::filesystem::path(path).lexically_normal().string();
    while (link.size() > 1 && link.ends_with('/')) link.pop_back();
    // Its only refusal is that of a planted link: a file that may not be written was found, and is no folder.
    const Target target = examine(link);
    return target.found ? std::error_code{} : target.refusal;
}

}  // namespace rilvo::platform
