#include "platform/replacement.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>  // RENAME_NOREPLACE, RENAME_EXCL
#include <random>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <fmt/core.h>
#include <unistd.h>

#include "platform/errors.hpp"
#include "platform/extended_attributes.hpp"
#include "platform/write_target.hpp"

namespace rilvo::platform {
namespace {

constexpr mode_t kPermissionBits = 07777;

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

}  // namespace

std::error_code writeAll(int descriptor, std::span<const std::byte> bytes) {
    while (!bytes.empty()) {
        const ssize_t count = write(descriptor, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return lastError();
        bytes = bytes.subspan(static_cast<std::size_t>(count));
    }
    return {};
}

Replacement::Replacement(int folder, std::string targetName, mode_t mode)
    : folder_(folder), targetName_(std::move(targetName)) {
    constexpr std::size_t kAddedBytes = 10;  ///< A dot before the target's name, a dot and 8 hex digits after it.
    const std::size_t longest = std::min(longestName(folder_), RemovalOnSignal::kLongestName);
    const std::string_view stem = startOf(targetName_, longest > kAddedBytes ? longest - kAddedBytes : 0);
    constexpr int kNamesToTry = 100;  ///< Names already taken are skipped; so many in a row mean something else.
    std::random_device entropy;
    for (int attempt = 0; attempt < kNamesToTry && descriptor_ < 0; ++attempt) {
        name_ = fmt::format(".{}.{:08x}", stem, entropy());
        creationError_ = make(mode);
        if (creationError_ && creationError_ != std::errc::file_exists) break;
    }
    holding_ = descriptor_ >= 0;
}

Replacement::~Replacement() {
    {
        const SignalsHeldBack heldBack;  // no signal between the removal and the disarming
        if (holding_) removeOrEmpty();
        removal_.disarm();
    }
    if (descriptor_ >= 0) close(descriptor_);
}

std::error_code Replacement::make(mode_t mode) {
    const SignalsHeldBack heldBack;  // no signal between the making and the arming
    const int descriptor = openat(folder_, name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (descriptor < 0) return lastError();  // read before the signals are let through again, which may change errno
    if (fstat(descriptor, &made_) != 0) {
        const std::error_code error = lastError();
        unlinkat(folder_, name_.c_str(), 0);
        close(descriptor);
        return error;
    }
    descriptor_ = descriptor;
    removal_.arm(folder_, name_, descriptor_, made_);
    return {};
}

void Replacement::removeOrEmpty() const {
    if (bearsTheFile(folder_, name_, made_)) {
        unlinkat(folder_, name_.c_str(), 0);
    } else if (descriptor_ >= 0) {
        [[maybe_unused]] const int emptied = ftruncate(descriptor_, 0);  // nothing more to be done where it fails
    }
}

std::error_code Replacement::dress(int original) const {
    struct stat found {};
    struct stat made {};
    if (fstat(original, &found) != 0 || fstat(descriptor_, &made) != 0) return lastError();
    if ((made.st_uid != found.st_uid || made.st_gid != found.st_gid) &&
        fchown(descriptor_, found.st_uid, found.st_gid) != 0)
        return lastError();
    if (const std::error_code error = copyExtendedAttributes(original, descriptor_)) return error;
    if (fchmod(descriptor_, found.st_mode & kPermissionBits) != 0) return lastError();
    return {};
}

std::error_code Replacement::sync() const {
    return fsync(descriptor_) == 0 ? std::error_code{} : lastError();
}

std::error_code Replacement::takePlace(bool onlyNew) {
    const SignalsHeldBack heldBack;  // no signal between the renaming and the disarming
    if (!bearsTheFile(folder_, name_, made_)) return refused();
    const bool renamed = onlyNew ? renameToNewName(folder_, name_, targetName_)
                                 : renameat(folder_, name_.c_str(), folder_, targetName_.c_str()) == 0;
    if (!renamed) return lastError();
    holding_ = false;
    removal_.disarm();
    // Another file renamed over the temporary file's name just before, or over the target's just after. The file is
    // still open, so that no other can have been given its number.
    const bool taken = bearsTheFile(folder_, targetName_, made_);
    // Closed only once disarmed, so that no signal empties a descriptor that the process has given to another file.
    const std::error_code closing = close(std::exchange(descriptor_, -1)) == 0 ? std::error_code{} : lastError();
    return taken ? closing : refused();
}

}  // namespace rilvo::platform
