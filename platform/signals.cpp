#include "platform/signals.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace rilvo::platform {
namespace {

/// The signals that end a process by default and that a person, a shell, a limit or another process sends to stop it,
/// the signals of a crash aside.
std::vector<int> endingSignals() {
    std::vector<int> signals{SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGPIPE, SIGALRM,
                             SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF};
#ifdef SIGPOLL
    signals.push_back(SIGPOLL);
#endif
#ifdef SIGPWR
    signals.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
    signals.push_back(SIGSTKFLT);
#endif
#ifdef SIGRTMIN
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
#endif
    return signals;
}

/// The signals of a crash. The kernel sends them on a fault, and the process sends SIGABRT to itself when it aborts.
/// Another process may send any of them to end this one.
constexpr std::array kCrashSignals{SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};

/// The signals that `endWritesCleanlyOnSignals` handles, made once at the start: those that a write holds back.
sigset_t handledSet;

/// The file that a signal removes, written by one write at a time and read by the handler, which may run on any
/// thread and, being a handler, may only read memory and make calls that are safe at any moment.
struct ArmedFile {
    int folder = -1;
    std::array<char, RemovalOnSignal::kLongestName + 1> name{};
    int descriptor = -1;  ///< The file that was made under the name, open.
    dev_t device = 0;     ///< With `number`, that file.
    ino_t number = 0;
};
ArmedFile armedFile;
/// Whether `armedFile` names a file. It is set only once the name is written, and cleared before it is written again.
std::atomic<bool> armed{false};
/// Set by a handler, or by the end when memory runs out, before it looks at `armed`. A thread that arms a file looks at
/// it after setting `armed`, so that of the two, one always sees the other: either the handler removes the file, or the
/// arming thread does.
std::atomic<bool> endingUnderWay{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler may only use an atomic that takes no lock");
std::mutex armedFileTurn;

/// Ends the process by `signal` with its default action, once the handler that calls this returns.
void endBy(int signal) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void removeArmedFileAndEnd(int signal) {
    removeArmedFileAsTheProcessEnds();
    endBy(signal);
}

/// Whether a signal came from another process, by `kill`, `sigqueue` or `tgkill`, rather than from a fault or from
/// this process itself.
bool sentByAnother(const siginfo_t& info) {
    bool sent = info.si_code == SI_USER || info.si_code == SI_QUEUE;
#ifdef SI_TKILL
    sent = sent || info.si_code == SI_TKILL;
#endif
    return sent && info.si_pid != getpid();
}

void endAfterCrashSignal(int signal, siginfo_t* info, void* /*context*/) {
    if (sentByAnother(*info)) removeArmedFileAsTheProcessEnds();
    endBy(signal);
}

/// What a signal did when the process started.
enum class AtStart { byDefault, ignored, handled };

AtStart actionAtStart(int signal) {
    struct sigaction atStart {};
    if (sigaction(signal, nullptr, &atStart) != 0) return AtStart::handled;  // no signal that may be caught
    if ((atStart.sa_flags & SA_SIGINFO) != 0) return AtStart::handled;
    if (atStart.sa_handler == SIG_IGN) return AtStart::ignored;
    return atStart.sa_handler == SIG_DFL ? AtStart::byDefault : AtStart::handled;
}

/// Waits for the end that another thread has begun: a signal's handler, or the end when memory runs out.
[[noreturn]] void awaitTheEnd() {
    for (;;) pause();
}

}  // namespace

void removeArmedFileAsTheProcessEnds() {
    endingUnderWay.store(true);
    if (!armed.load()) return;
    // Another file may bear the name by now, in a folder where others may rename; the one that was moved away is
    // emptied.
    struct stat named {};
    if (fstatat(armedFile.folder, armedFile.name.data(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == armedFile.device && named.st_ino == armedFile.number) {
        unlinkat(armedFile.folder, armedFile.name.data(), 0);
    } else {
        [[maybe_unused]] const int emptied = ftruncate(armedFile.descriptor, 0);
    }
}

void endWritesCleanlyOnSignals() {
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<int> ending;
    for (const int signal : endingSignals()) {
        if (actionAtStart(signal) != AtStart::ignored) ending.push_back(signal);
    }
    // One that a handler took already, as a sanitizer's does, is left to it and never held back: a fault that is held
    // back meets the kernel's default action, not that handler.
    std::vector<int> crash;
    for (const int signal : kCrashSignals) {
        if (actionAtStart(signal) == AtStart::byDefault) crash.push_back(signal);
    }
    sigemptyset(&handledSet);
    for (const int signal : ending) sigaddset(&handledSet, signal);
    for (const int signal : crash) sigaddset(&handledSet, signal);
    // Each handler holds back the others while it runs, so that one runs at a time on a thread.
    struct sigaction onEnding {};
    onEnding.sa_handler = removeArmedFileAndEnd;
    onEnding.sa_mask = handledSet;
    for (const int signal : ending) sigaction(signal, &onEnding, nullptr);
    struct sigaction onCrash {};
    onCrash.sa_sigaction = endAfterCrashSignal;
    onCrash.sa_flags = SA_SIGINFO;
    onCrash.sa_mask = handledSet;
    for (const int signal : crash) sigaction(signal, &onCrash, nullptr);
}

SignalsHeldBack::SignalsHeldBack() {
    pthread_sigmask(SIG_BLOCK, &handledSet, &before_);
}

SignalsHeldBack::~SignalsHeldBack() {
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

RemovalOnSignal::RemovalOnSignal() : turn_(armedFileTurn) {}

RemovalOnSignal::~RemovalOnSignal() {
    disarm();
}

void RemovalOnSignal::arm(int folder, std::string_view name, int descriptor, const struct stat& made) {
    disarm();
    if (name.size() > kLongestName) return;  // not cut: another file could bear the name cut off
    std::array<char, kLongestName + 1> held{};
    std::copy(name.begin(), name.end(), held.begin());
    const auto removeAndAwaitTheEnd = [&] {
        unlinkat(folder, held.data(), 0);
        awaitTheEnd();
    };
    // A handler that saw the last file armed may still be reading its name: it has set `endingUnderWay` first.
    if (endingUnderWay.load()) removeAndAwaitTheEnd();
    armedFile.folder = folder;
    armedFile.name = held;
    armedFile.descriptor = descriptor;
    armedFile.device = made.st_dev;
    armedFile.number = made.st_ino;
    armed.store(true);
    armed_ = true;
    // A handler that started before the arming did not see it.
    if (endingUnderWay.load()) removeAndAwaitTheEnd();
}

void RemovalOnSignal::disarm() {
    if (std::exchange(armed_, false)) armed.store(false);
}

}  // namespace rilvo::platform
