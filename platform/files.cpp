#include "platform/files.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/console.hpp"
#include "platform/signals.hpp"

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

/// Whether `link` lies in a process's folder of open descriptors, /proc/<process>/fd, where /dev/stdout and /dev/fd/<n>
/// lead on Linux. Such a link names the descriptor, whatever file it may have open.
bool namesADescriptor(const std::filesystem::path& link) {
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::canonical(link.has_parent_path() ? link.parent_path() : ".", error);
    return !error && folder.filename() == "fd" && folder.parent_path().parent_path() == "/proc";
}

/// Whether the kernel's guard against planted links would keep a process from following `link`: it lies in a folder
/// that anyone may add to but only owners may clean, as /tmp, and belongs neither to the user running the process nor
/// to the folder's owner. Such a link may have been laid by someone else to make the process write where they may not.
bool isPlanted(const std::filesystem::path& link, const struct stat& linkStatus) {
    struct stat folder {};
    if (stat((link.has_parent_path() ? link.parent_path() : ".").c_str(), &folder) != 0) return false;
    constexpr mode_t kShared = S_ISVTX | S_IWOTH;
    return (folder.st_mode & kShared) == kShared && linkStatus.st_uid != geteuid() &&
           linkStatus.st_uid != folder.st_uid;
}

/// Where a path leads once its symbolic links are followed.
struct Destination {
    std::optional<std::filesystem::path> file;  ///< Whether or not it exists; nothing for an open descriptor.
    std::error_code refusal;                    ///< Why a link is not followed: it is a planted one.
};

/// The file that `path` names once its symbolic links are followed, as the kernel would follow them. A loop of links
/// stops after as many steps as a system follows; the write through `path` then tells the error.
Destination followLinks(const std::string& path) {
    constexpr int kMostLinks = 40;  ///< The links that Linux follows in one path.
    std::filesystem::path target = path;
    for (int step = 0; step < kMostLinks; ++step) {
        struct stat found {};
        if (lstat(target.c_str(), &found) != 0 || !S_ISLNK(found.st_mode)) break;
        if (isPlanted(target, found))
            return {.file = std::nullopt, .refusal = std::make_error_code(std::errc::permission_denied)};
        if (namesADescriptor(target)) return {};
        std::error_code error;
        const std::filesystem::path link = std::filesystem::read_symlink(target, error);
        if (error) break;
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    return {.file = target, .refusal = {}};
}

/// An ordinary create: the mode that the umask and the folder's default permissions give.
constexpr mode_t kNewFileMode = 0666;
/// Readable and writable by its owner alone: the mode of a temporary file until its bytes are all there.
constexpr mode_t kPrivateMode = 0600;

/// The permission bits that an ordinary create gives a new file, 0666 less the umask. The umask can only be read by
/// setting it; the tool's other threads create no files meanwhile.
mode_t newFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return kNewFileMode & ~mask;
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

/// Writes the bytes through `path` as it stands: what a device, a FIFO or a folder makes of that is theirs to say.
std::error_code writeInPlace(const std::string& path, std::span<const std::byte> bytes) {
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kNewFileMode);
    if (descriptor < 0) return lastError();
    const std::error_code error = writeAll(descriptor, bytes);
    if (close(descriptor) != 0 && !error) return lastError();
    return error;
}

/// How a folder is held while files are made, renamed and removed in it: for search alone where the system allows,
/// so that a folder that may be entered and written, but not listed, serves too.
#ifdef O_PATH
constexpr int kFolderAccess = O_PATH | O_DIRECTORY | O_CLOEXEC;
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

/// A new file beside the target, under a name of its own that starts with a dot and is cut to fit the folder. Unless
/// it takes the target's place, it is removed again.
class Replacement {
public:
    explicit Replacement(const std::filesystem::path& target) : targetName_(target.filename().string()) {
        folder_ = open((target.has_parent_path() ? target.parent_path() : ".").c_str(), kFolderAccess);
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
            removal_.arm(folder_, name_);
            descriptor_ = openat(folder_, name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateMode);
            if (descriptor_ >= 0) break;
            removal_.disarm();  // the name may be another's
            if (errno != EEXIST) break;
        }
        if (descriptor_ < 0) creationError_ = lastError();
        holding_ = descriptor_ >= 0;
    }
    ~Replacement() {
        if (descriptor_ >= 0) close(descriptor_);
        discard();
        if (folder_ >= 0) close(folder_);
    }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    /// Why no temporary file could be made; nothing when it was.
    std::error_code creationError() const { return creationError_; }

    /// Writes the bytes, gives the file its final owner and mode and flushes it to the disk. Until then no one else may
    /// read it. The file takes the owner, as far as the process may give it, and the permission bits of the target
    /// that it replaces; a new file takes those of an ordinary create.
    std::error_code fill(std::span<const std::byte> bytes, const struct stat* replaced) {
        if (const std::error_code error = writeAll(descriptor_, bytes)) return error;
        if (replaced != nullptr) {
            // Only a superuser may give a file away, and a member of a group give it to that group; else the file
            // is the process's own, as a new file is. The owner comes before the mode, since a change of it clears
            // the set-user-ID bit, and both come after the bytes, since a write may clear it too.
            [[maybe_unused]] const bool ownerKept = fchown(descriptor_, replaced->st_uid, replaced->st_gid) == 0;
        }
        constexpr mode_t kPermissionBits = 07777;
        const mode_t mode = replaced != nullptr ? replaced->st_mode & kPermissionBits : newFileMode();
        if (fchmod(descriptor_, mode) != 0) return lastError();
        if (fsync(descriptor_) != 0) return lastError();
        if (close(std::exchange(descriptor_, -1)) != 0) return lastError();
        return {};
    }

    /// Renames the filled file over the target.
    std::error_code takePlace() {
        if (renameat(folder_, name_.c_str(), folder_, targetName_.c_str()) != 0) return lastError();
        holding_ = false;
        removal_.disarm();
        return {};
    }

    /// Removes the temporary file now, unless it has taken the target's place.
    void discard() {
        if (holding_) unlinkat(folder_, name_.c_str(), 0);
        holding_ = false;
        removal_.disarm();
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

/// A regular file, or one that does not exist yet, is replaced whole or not at all: the bytes go to a temporary file
/// beside it, which is renamed over it once they are all on the disk. Anything else, an open descriptor such as
/// /dev/stdout too, is written in place.
std::error_code writeWhole(const std::string& path, std::span<const std::byte> bytes) {
    const auto [target, refusal] = followLinks(path);
    if (refusal) return refusal;
    if (!target || !target->has_filename()) return writeInPlace(path, bytes);  // a descriptor, or no name of a file
    struct stat found {};
    const bool exists = stat(target->c_str(), &found) == 0;
    if (exists ? !S_ISREG(found.st_mode) : errno != ENOENT) return writeInPlace(path, bytes);
    // A file that may not be written is not replaced either, although its folder would allow that.
    if (exists && faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0) return lastError();

    Replacement replacement(*target);
    if (const std::error_code error = replacement.creationError()) {
        // Where the folder takes no new file, the file is written in place as before. Any other failure, a full disk
        // or quota above all, would only cut it off.
        const bool takesNoNewFile = error == std::errc::permission_denied ||
                                    error == std::errc::operation_not_permitted ||
                                    error == std::errc::read_only_file_system;
        return takesNoNewFile ? writeInPlace(path, bytes) : error;
    }
    if (const std::error_code error = replacement.fill(bytes, exists ? &found : nullptr)) return error;
    const std::error_code error = replacement.takePlace();
    // A folder may take new files and still keep the files of others from being replaced, as /tmp does by its sticky
    // bit, and a file mounted on its own, as a container is given one, is busy or lies on another device. Such a
    // file, which may be written, is written in place as before.
    const bool keptInPlace = error == std::errc::operation_not_permitted || error == std::errc::permission_denied ||
                             error == std::errc::device_or_resource_busy || error == std::errc::cross_device_link;
    if (!keptInPlace) return error;
    replacement.discard();
    return writeInPlace(path, bytes);
}

}  // namespace

std::optional<std::string> readText(const std::string& path) {
    return readWhole<std::string>(path);
}

std::optional<std::vector<std::uint8_t>> readBytes(const std::string& path) {
    return readWhole<std::vector<std::uint8_t>>(path);
}

std::error_code writeFile(const std::string& path, std::string_view text) {
    return writeWhole(path, std::as_bytes(std::span<const char>(text.data(), text.size())));
}

std::error_code writeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    return writeWhole(path, std::as_bytes(bytes));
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
