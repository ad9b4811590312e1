// The signals that end the process, and the temporary file that they must not leave behind.
#pragma once

#include <csignal>
#include <cstddef>
#include <mutex>
#include <string_view>

#include <sys/stat.h>

namespace rilvo::platform {

/// Called once at the start, before any thread. A write past a file-size limit then fails with "File too large", as on
/// a full disk, where SIGXFSZ would end the process. Every other signal that ends a process by default and that a
/// person, a shell or a system sends (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU,
/// SIGVTALRM, SIGPROF, and SIGPOLL, SIGPWR, SIGSTKFLT and the real-time signals where the system has them) first
/// removes the temporary file of the write under way, then ends the process by the same signal, as it would have. So
/// do the signals of a crash (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS) where another process sends
/// them, which is no crash; where a fault raises them, or the process itself on an abort, it is in no state to clean
/// up, and they end it as they would have. A signal that was ignored when the process started stays ignored, as SIGINT
/// is for a job that a shell starts in the background, and a signal of a crash that a handler took already, as a
/// sanitizer's does, is left to it. Only SIGKILL, and on Linux the signals 32 and 33, which the C library keeps for
/// itself and lets no program catch, end the process with no chance to remove the file.
void endWritesCleanlyOnSignals();

/// The last step before the process ends otherwise, when memory runs out: removes the file that a signal would remove
/// first, and marks the process as ending, so that a write that arms a file after it removes that file again and waits
/// for the end. Safe in a signal handler.
void removeArmedFileAsTheProcessEnds();

/// Holds back the signals that `endWritesCleanlyOnSignals` handles, on the calling thread, while it lives: one that
/// comes meanwhile is handled when it ends. A fault is not held back: the kernel ends the process at once. A file is
/// made and armed, or renamed and disarmed, under it, so that no signal finds the one done without the other.
class SignalsHeldBack {
public:
    SignalsHeldBack();
    ~SignalsHeldBack();
    SignalsHeldBack(const SignalsHeldBack&) = delete;
    SignalsHeldBack& operator=(const SignalsHeldBack&) = delete;

private:
    sigset_t before_{};
};

/// While it lives, the one file that a signal ending the process removes first: a name in a folder. One write at a
/// time holds it; another waits. It is armed once the file is made and disarmed once the file is renamed or removed,
/// both while the signals are held back, so that no signal finds the file there unarmed, and none removes a file of
/// someone else's that bore the name before the file was made or bears it after the file is renamed. One that someone
/// who may rename files in the folder lays under the name in the instant between the signal's look at it and its
/// removal is removed all the same: no call of the system keeps the two together.
class RemovalOnSignal {
public:
    /// The longest name that it holds, in bytes: the longest that common file systems take.
    static constexpr std::size_t kLongestName = 255;

    RemovalOnSignal();
    ~RemovalOnSignal();
    RemovalOnSignal(const RemovalOnSignal&) = delete;
    RemovalOnSignal& operator=(const RemovalOnSignal&) = delete;

    /// `name`, the file `made` just made in the folder open as `folder` and itself open as `descriptor`, both of which
    /// stay open until the disarming. A signal removes the name only while it bears that file; where another bears it
    /// by then, the file is emptied instead. A longer name than `kLongestName` is not held. Where a signal is ending
    /// the process on another thread, the file is removed here and the thread waits for the end.
    void arm(int folder, std::string_view name, int descriptor, const struct stat& made);
    void disarm();

private:
    std::scoped_lock<std::mutex> turn_;
    bool armed_ = false;  ///< Whether this write armed the file.
};

}  // namespace rilvo::platform
