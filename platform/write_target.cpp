#include "platform/write_target.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#include "platform/errors.hpp"

namespace rilvo::platform {

std::filesystem::path folderOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : ".";
}

namespace {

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
WriteTarget descriptorTarget(const std::filesystem::path& link, const DescriptorLink& descriptor) {
    if (descriptor.own) return {.ownDescriptor = descriptor.own};
    WriteTarget other{.path = link, .othersDescriptor = true};
    struct stat found {};
    if (stat(link.c_str(), &found) == 0) other.found = found;
    return other;
}

}  // namespace

WriteTarget examineTarget(const std::string& path) {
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
    WriteTarget target{.path = leadsTo};
    if (lookError == 0) {
        target.found = found;
        // A file that may not be written is not replaced either, although its folder would allow that.
        if (S_ISREG(found.st_mode) && faccessat(AT_FDCWD, leadsTo.c_str(), W_OK, AT_EACCESS) != 0)
            target.refusal = lastError();
    }
    target.absent = lookError == ENOENT && leadsTo.has_filename();
    return target;
}

}  // namespace rilvo::platform
