#include "platform/extended_attributes.hpp"

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/core.h>

#if defined(__linux__) || defined(__APPLE__)
#include <sys/xattr.h>
#endif
#ifdef __APPLE__
#include <sys/acl.h>
#endif

#include "platform/errors.hpp"

namespace rilvo::platform {
namespace {

#if defined(__linux__) || defined(__APPLE__)

/// The answer of a system that keeps no attributes on that file system.
bool keepsNone(int error) {
    return error == ENOTSUP || error == EOPNOTSUPP;
}

#ifdef ENOATTR
constexpr int kNoSuchAttribute = ENOATTR;
#else
constexpr int kNoSuchAttribute = ENODATA;
#endif

/// One of the two files as its attributes are reached: by a name that leads to the file itself, or by a descriptor.
struct Side {
    std::string path;  ///< Empty where the descriptor is used.
    int descriptor = -1;
};

/// How the attributes of the file held as `descriptor` are read. Linux reads none through a descriptor that only holds
/// a file (O_PATH), but the descriptor's name in /proc/self/fd leads to that very file, whatever lies at the name it
/// was opened by. Without /proc mounted that name is not there, and the copy fails.
Side heldSide(int descriptor) {
#ifdef __linux__
    return {.path = fmt::format("/proc/self/fd/{}", descriptor), .descriptor = -1};
#else
    return {.path = {}, .descriptor = descriptor};
#endif
}

#ifdef __APPLE__
ssize_t listNames(const Side& side, char* names, std::size_t size) {
    return flistxattr(side.descriptor, names, size, 0);
}
ssize_t readValue(const Side& side, const char* name, void* value, std::size_t size) {
    return fgetxattr(side.descriptor, name, value, size, 0, 0);
}
int writeValue(int descriptor, const char* name, const std::string& value) {
    return fsetxattr(descriptor, name, value.data(), value.size(), 0, 0);
}
int removeName(int descriptor, const char* name) {
    return fremovexattr(descriptor, name, 0);
}
#else
ssize_t listNames(const Side& side, char* names, std::size_t size) {
    return side.path.empty() ? flistxattr(side.descriptor, names, size) : listxattr(side.path.c_str(), names, size);
}
ssize_t readValue(const Side& side, const char* name, void* value, std::size_t size) {
    return side.path.empty() ? fgetxattr(side.descriptor, name, value, size)
                             : getxattr(side.path.c_str(), name, value, size);
}
int writeValue(int descriptor, const char* name, const std::string& value) {
    return fsetxattr(descriptor, name, value.data(), value.size(), 0);
}
int removeName(int descriptor, const char* name) {
    return fremovexattr(descriptor, name);
}
#endif

/// Bytes that a call fills, asked for their size first. Another process may let them grow between the two calls;
/// the call then fails with ERANGE and is made again. None at the first call are none: asked to fill no room, the
/// call would give the size instead.
struct Read {
    std::string bytes;
    std::error_code error;
};

template <class Call>
Read readGrowing(const Call& call) {
    constexpr int kTries = 8;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0) return {.bytes = {}, .error = lastError()};
        if (size == 0) return {};
        std::string bytes(static_cast<std::size_t>(size), '\0');
        const ssize_t filled = call(bytes.data(), bytes.size());
        if (filled >= 0) {
            bytes.resize(static_cast<std::size_t>(filled));
            return {.bytes = std::move(bytes), .error = {}};
        }
        if (errno != ERANGE) return {.bytes = {}, .error = lastError()};
    }
    return {.bytes = {}, .error = std::make_error_code(std::errc::result_out_of_range)};
}

struct Names {
    std::vector<std::string> list;
    std::error_code error;
};

Names namesOf(const Side& side) {
    Read read = readGrowing([&](char* names, std::size_t size) { return listNames(side, names, size); });
    if (read.error && keepsNone(read.error.value())) return {};
    Names names{.list = {}, .error = read.error};
    for (std::string_view rest = read.bytes; !rest.empty();) {
        const std::size_t end = std::min(rest.find('\0'), rest.size());
        if (end > 0) names.list.emplace_back(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return names;
}

Read valueOf(const Side& side, const std::string& name) {
    return readGrowing([&](char* value, std::size_t size) { return readValue(side, name.c_str(), value, size); });
}

#ifdef __APPLE__
/// macOS keeps a file's ACL apart from its listed attributes. Read through the descriptor, a file without one says
/// ENOENT, and the copy must then have none either.
std::error_code copyAccessList(int original, int copy) {
    acl_t list = acl_get_fd_np(original, ACL_TYPE_EXTENDED);
    if (list == nullptr && errno == ENOENT) list = acl_init(0);
    if (list == nullptr) return keepsNone(errno) ? std::error_code{} : lastError();
    const bool given = acl_set_fd_np(copy, list, ACL_TYPE_EXTENDED) == 0;
    const std::error_code error = given || keepsNone(errno) ? std::error_code{} : lastError();
    acl_free(list);
    return error;
}
#endif

#endif

}  // namespace

std::error_code copyExtendedAttributes(int original, int copy) {
#if defined(__linux__) || defined(__APPLE__)
    const Side from = heldSide(original);
    const Side to{.path = {}, .descriptor = copy};
    const Names wanted = namesOf(from);
    if (wanted.error) return wanted.error;
    const Names present = namesOf(to);
    if (present.error) return present.error;
    // Those that the copy was given at its creation and the original lacks, as a folder's default ACL gives one.
    for (const std::string& name : present.list) {
        if (std::find(wanted.list.begin(), wanted.list.end(), name) != wanted.list.end()) continue;
        if (removeName(copy, name.c_str()) != 0 && errno != kNoSuchAttribute) return lastError();
    }
    for (const std::string& name : wanted.list) {
        const Read value = valueOf(from, name);
        if (value.error) return value.error;
        // One that the copy has already with the same value, as a security label that the system gave it, is not
        // given again, which could take a privilege.
        const Read given = valueOf(to, name);
        if (!given.error && given.bytes == value.bytes) continue;
        if (writeValue(copy, name.c_str(), value.bytes) != 0) return lastError();
    }
#ifdef __APPLE__
    return copyAccessList(original, copy);
#else
    return {};
#endif
#else
    // Elsewhere a file keeps no attributes that this tool knows how to read.
    static_cast<void>(original);
    static_cast<void>(copy);
    return {};
#endif
}

}  // namespace rilvo::platform
