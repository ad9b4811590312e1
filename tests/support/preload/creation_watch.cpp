// Preloaded into the tool by the tests: records the permission bits that each file made with O_CREAT | O_EXCL, as a
// temporary file is made, has at the moment it exists, before the tool can change them. Each such file adds a line
// "<mode in octal> <path>" to the file that ZOREZ_CREATION_LOG names. It can also stop the tool or starve it, so that a
// test can act at a chosen moment of a write:
// - ZOREZ_STOP_AFTER_LOOK names a file: the process stops itself (SIGSTOP) once it has looked at a file of that name,
//   which it does by holding it open with O_PATH, so that a test can change the folder before the write goes on.
// - ZOREZ_STOP_AT_OPEN names a file: the process stops itself before it opens a file of that name for writing without
//   O_EXCL, as a write in place does, so that a test can change the folder between the tool's look and its open.
// - ZOREZ_STOP_AFTER_MAKING names a file: the process stops itself once it has made a file of that name afresh.
// - ZOREZ_STOP_AT_TEMPORARY: the process stops itself once it has made a temporary file, a name that starts with a dot,
//   so that a test can lay another file under the target's name while the temporary is filled.
// - ZOREZ_RUN_OUT_OF_MEMORY: memory runs out as the tool writes the first bytes into a temporary file: the tool's own
//   allocation is asked for more than any machine has, and calls what the tool does when memory runs out.
// Only the C library is used, so that the one library serves every build of the tool: with g++ or clang, libstdc++ or
// libc++, with or without the sanitizers. The function-local statics are therefore built without the C++ runtime's
// guards (tests/CMakeLists.txt): two threads that open their first file at once may each look up the same function,
// and both keep the same answer.
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Open = int (*)(const char*, int, ...);
using OpenAt = int (*)(int, const char*, int, ...);
using Write = ssize_t (*)(int, const void*, std::size_t);

/// The function of that name that the process would have called without this library.
template <class Function>
Function following(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

/// Whether the flags make a file that must not exist yet, the way a temporary file is made.
bool createsAfresh(int flags) {
    return (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL);
}

/// Adds the line of a file just made to the log, through the C library's own `open`.
void record(int descriptor, const char* path) {
    const char* const log = std::getenv("ZOREZ_CREATION_LOG");
    struct stat created {};
    if (log == nullptr || fstat(descriptor, &created) != 0) return;
    static const Open openLog = following<Open>("open");
    const int out = openLog(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (out < 0) return;
    constexpr unsigned kPermissionBits = 07777;
    constexpr std::size_t kLongestLine = 4200;  ///< A mode, a space, the longest path Linux takes and a newline.
    char line[kLongestLine];
    const int length = std::snprintf(line, sizeof line, "%04o %s\n", created.st_mode & kPermissionBits, path);
    const std::size_t kept = length < 0 ? 0 : std::min(static_cast<std::size_t>(length), sizeof line - 1);
    [[maybe_unused]] const ssize_t written = write(out, line, kept);
    close(out);
}

/// Whether the last component of `path` is the name that the environment variable `variable` gives.
bool isNamedBy(const char* path, const char* variable) {
    const char* const name = std::getenv(variable);
    const char* const slash = std::strrchr(path, '/');
    return name != nullptr && std::strcmp(slash != nullptr ? slash + 1 : path, name) == 0;
}

/// Stops the process before it opens the file that ZOREZ_STOP_AT_OPEN names for writing in place.
void stopBeforeOpeningInPlace(const char* path, int flags) {
    if ((flags & O_ACCMODE) == O_RDONLY || (flags & O_EXCL) != 0) return;
    if (isNamedBy(path, "ZOREZ_STOP_AT_OPEN")) raise(SIGSTOP);
}

/// The descriptor of the temporary file whose first bytes make memory run out; -1 for none.
std::atomic<int> starvedDescriptor{-1};

/// Whether `path` names a temporary file of the tool's, its name starting with a dot.
bool isTemporary(const char* path) {
    const char* const slash = std::strrchr(path, '/');
    return (slash != nullptr ? slash[1] : path[0]) == '.';
}

/// Stops the process after a look at a file, or the making of a file, of the name asked for; records a file made
/// afresh, and stops or starves the process once it is a temporary file, where that is asked.
int watched(int descriptor, int flags, const char* path) {
    if (descriptor >= 0 && (flags & O_PATH) != 0 && isNamedBy(path, "ZOREZ_STOP_AFTER_LOOK")) raise(SIGSTOP);
    if (descriptor < 0 || !createsAfresh(flags)) return descriptor;
    record(descriptor, path);
    if (isNamedBy(path, "ZOREZ_STOP_AFTER_MAKING")) raise(SIGSTOP);
    if (!isTemporary(path)) return descriptor;
    if (std::getenv("ZOREZ_RUN_OUT_OF_MEMORY") != nullptr) starvedDescriptor.store(descriptor);
    if (std::getenv("ZOREZ_STOP_AT_TEMPORARY") != nullptr) raise(SIGSTOP);
    return descriptor;
}

/// Asks the tool's own `operator new` for more memory than any machine has. Its handler for memory that runs out does
/// not return; where there is none, the allocation throws as it would in the tool.
void runOutOfMemory() {
    using New = void* (*)(std::size_t);
    const auto allocate = reinterpret_cast<New>(dlsym(RTLD_DEFAULT, "_Znwm"));
    if (allocate == nullptr) return;
    [[maybe_unused]] void* const never = allocate(SIZE_MAX / 2);
}

/// The body of each wrapper. The mode argument is there only when the flags create a file.
#define ZOREZ_OPEN_WATCHED(name, Signature, ...)                      \
    static const auto next = following<Signature>(name);              \
    mode_t mode = 0;                                                  \
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) { \
        std::va_list arguments;                                       \
        va_start(arguments, flags);                                   \
        mode = va_arg(arguments, mode_t);                             \
        va_end(arguments);                                            \
    }                                                                 \
    stopBeforeOpeningInPlace(path, flags);                            \
    return watched(next(__VA_ARGS__, flags, mode), flags, path)

}  // namespace

// The C library's declarations name the parameters with reserved names, which a definition should not take.
// NOLINTBEGIN(readability-inconsistent-declaration-parameter-name)
extern "C" {

int open(const char* path, int flags, ...) {
    ZOREZ_OPEN_WATCHED("open", Open, path);
}

int open64(const char* path, int flags, ...) {
    ZOREZ_OPEN_WATCHED("open64", Open, path);
}

int openat(int folder, const char* path, int flags, ...) {
    ZOREZ_OPEN_WATCHED("openat", OpenAt, folder, path);
}

int openat64(int folder, const char* path, int flags, ...) {
    ZOREZ_OPEN_WATCHED("openat64", OpenAt, folder, path);
}

ssize_t write(int descriptor, const void* bytes, std::size_t size) {
    static const auto next = following<Write>("write");
    if (descriptor >= 0 && descriptor == starvedDescriptor.load()) runOutOfMemory();
    return next(descriptor, bytes, size);
}

}  // extern "C"
// NOLINTEND(readability-inconsistent-declaration-parameter-name)
