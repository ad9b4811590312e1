#include "platform/write_target.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "platform/errors.hpp"
#include "platform/files.hpp"

namespace rilvo::platform {

std::filesystem::path folderOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : ".";
}

namespace {

/// How the folder of a target is held while its file is looked at, and made, renamed and removed in it: for search
/// alone where the system allows, so that a folder that may be entered and written, but not listed, serves too.
#if defined(O_PATH)
constexpr int kFolderAccess = O_PATH | O_DIRECTORY | O_CLOEXEC;
#elif defined(O_SEARCH)
constexpr int kFolderAccess = O_SEARCH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kFolderAccess = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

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

/// Who may add files to the folder held as `folder`, where that folder is sticky, so that only owners may clean it, as
/// /tmp, and a file of `owner`'s in it belongs neither to the user running the process nor to the folder's owner:
/// S_IWOTH where anyone may, S_IWGRP where a group alone may, and 0 where no one else may or the file is no one else's.
/// Someone else may have laid such a file there, as the kernel's guards for shared folders take it.
mode_t othersWhoMayLayIt(int folder, uid_t owner) {
    struct stat status {};
    if (fstat(folder, &status) != 0 || (status.st_mode & S_ISVTX) == 0) return 0;
    if (owner == geteuid() || owner == status.st_uid) return 0;
    if ((status.st_mode & S_IWOTH) != 0) return S_IWOTH;
    return status.st_mode & S_IWGRP;
}

/// How strictly the kernel guards regular files or FIFOs (`kind`) in shared folders against an open with O_CREAT, as
/// `cat > file` opens them: 0 not at all, 1 in folders that anyone may add to, 2 in those that a group may add to as
/// well. Linux says so in /proc/sys/fs; where that cannot be read, as without /proc, or elsewhere, 0.
long guardLevel(mode_t kind) {
#ifdef __linux__
    const char* const setting = kind == S_IFIFO ? "/proc/sys/fs/protected_fifos" : "/proc/sys/fs/protected_regular";
    const std::optional<std::string> level = readText(setting);
    return level ? std::strtol(level->c_str(), nullptr, 10) : 0;
#else
    static_cast<void>(kind);
    return 0;
#endif
}

/// How the last component of a name is taken where it is a link.
enum class LastLink { notFollowed, followed };

/// What lies at a name, held open where it can be, with the folder that it lies in.
struct Look {
    int error = 0;  ///< Why nothing could be seen there.
    struct stat status {};
    Descriptor folder;  ///< Held open, so that the write goes on in the folder where the name was looked at.
    Descriptor held;
};

/// The last component of `name`, as it is looked up in its folder: "." where the name ends in a slash.
std::string lastComponent(const std::filesystem::path& name) {
    return name.has_filename() ? name.filename().string() : std::string(".");
}

/// Looks at what lies at `name` in its folder, which is held open. Linux holds any file open for neither reading nor
/// writing (O_PATH), which makes a FIFO wait for no one and opens no device. Elsewhere a regular file alone is held,
/// open for reading, which does nothing to it; other files are only looked at.
Look lookAt(const std::filesystem::path& name, LastLink lastLink) {
    Look look;
    look.folder = Descriptor(open(folderOf(name).c_str(), kFolderAccess));
    if (!look.folder) {
        look.error = errno;
        return look;
    }
    const std::string last = lastComponent(name);
    const int noFollowing = lastLink == LastLink::followed ? 0 : O_NOFOLLOW;
#if defined(O_PATH)
    look.held = Descriptor(openat(look.folder.get(), last.c_str(), O_PATH | noFollowing | O_CLOEXEC));
    if (!look.held || fstat(look.held.get(), &look.status) != 0) look.error = errno;
#else
    const int flags = lastLink == LastLink::followed ? 0 : AT_SYMLINK_NOFOLLOW;
    if (fstatat(look.folder.get(), last.c_str(), &look.status, flags) != 0) {
        look.error = errno;
        return look;
    }
    if (S_ISREG(look.status.st_mode)) {
        Descriptor held(openat(look.folder.get(), last.c_str(), O_RDONLY | O_NONBLOCK | noFollowing | O_CLOEXEC));
        struct stat opened {};
        if (held && fstat(held.get(), &opened) == 0 && isSameFile(opened, look.status)) look.held = std::move(held);
    }
#endif
    return look;
}

/// Whether the kernel's guard against planted links would keep a process from following the link that `look` found,
/// one in a folder that anyone may add to: it may have been laid to make the process write where its owner may not.
bool isPlanted(const Look& look) {
    return othersWhoMayLayIt(look.folder.get(), look.status.st_uid) == S_IWOTH;
}

/// What a link to a descriptor leads to: one of this process's own, or what another process has open, which is
/// looked at, and opened, through the link.
WriteTarget descriptorTarget(const std::filesystem::path& link, const DescriptorLink& descriptor) {
    if (descriptor.own) return {.ownDescriptor = descriptor.own};
    WriteTarget other{.path = link, .othersDescriptor = true};
    Look look = lookAt(link, LastLink::followed);
    if (look.error == 0) {
        other.found = look.status;
        other.held = std::move(look.held);
    }
    return other;  // opened through the link itself
}

/// Why the process may not write the file found at `name`, as an open for writing would judge: asked of the held file
/// where the system can, else of the name in its folder.
std::error_code whyNotWritable(const std::filesystem::path& name, const Look& look) {
#if defined(AT_EMPTY_PATH)
    if (look.held) {
        if (faccessat(look.held.get(), "", W_OK, AT_EACCESS | AT_EMPTY_PATH) == 0) return {};
        if (errno != EINVAL && errno != ENOSYS) return lastError();  // else a kernel that cannot ask a descriptor
    }
#endif
    return faccessat(look.folder.get(), lastComponent(name).c_str(), W_OK, AT_EACCESS) == 0 ? std::error_code{}
                                                                                            : lastError();
}

/// The target where nothing could be seen at `name`: a new file, where its folder was there to look in, or a path that
/// is opened to tell why not.
WriteTarget unseen(const std::filesystem::path& name, Look look) {
    const bool absent = look.folder && look.error == ENOENT && name.has_filename();
    WriteTarget target{.path = name, .name = lastComponent(name), .absent = absent};
    target.folder = std::move(look.folder);
    return target;
}

/// The target where something was found at `name`, the end of the links.
WriteTarget seen(const std::filesystem::path& name, Look look) {
    WriteTarget target{.path = name, .name = lastComponent(name), .found = look.status};
    // A file that may not be written is not replaced either, although its folder would allow that.
    if (S_ISREG(look.status.st_mode)) target.refusal = whyNotWritable(name, look);
    // The kernel's guards judge regular files and FIFOs. The tool opens a file that was there without O_CREAT, so
    // that it never makes one unawares, and applies their rule itself.
    if (S_ISREG(look.status.st_mode) || S_ISFIFO(look.status.st_mode)) {
        const mode_t layers = othersWhoMayLayIt(look.folder.get(), look.status.st_uid);
        const long level = layers == 0 ? 0 : guardLevel(look.status.st_mode & S_IFMT);
        target.mayBePlanted = layers != 0;
        if ((layers == S_IWOTH && level >= 1) || (layers == S_IWGRP && level >= 2)) target.refusal = refused();
    }
    target.folder = std::move(look.folder);
    target.held = std::move(look.held);
    return target;
}

}  // namespace

bool isSameFile(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino &&
           (one.st_mode & S_IFMT) == (other.st_mode & S_IFMT);
}

bool bearsTheFile(int folder, const std::string& name, const struct stat& file) {
    struct stat named {};
    return fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && isSameFile(named, file);
}

WriteTarget examineTarget(const std::string& path) {
    constexpr int kMostLinks = 40;  ///< The links that Linux follows in one path.
    std::filesystem::path leadsTo = path;
    for (int step = 0;; ++step) {
        if (const std::optional<int> descriptor = descriptorSpelled(leadsTo)) return {.ownDescriptor = descriptor};
        Look look = lookAt(leadsTo, LastLink::notFollowed);
        if (look.error != 0) return unseen(leadsTo, std::move(look));
        if (!S_ISLNK(look.status.st_mode) || step == kMostLinks) return seen(leadsTo, std::move(look));
        if (isPlanted(look)) return {.path = leadsTo, .refusal = refused()};
        if (const DescriptorLink descriptor = descriptorLinked(leadsTo); descriptor.isOne)
            return descriptorTarget(leadsTo, descriptor);
        std::error_code error;
        const std::filesystem::path link = std::filesystem::read_symlink(leadsTo, error);
        if (error) return seen(leadsTo, std::move(look));
        leadsTo = link.is_absolute() ? link : leadsTo.parent_path() / link;
    }
}

}  // namespace rilvo::platform
