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

/// The signals that end a process by default and that a person, a shell, a limit or another process sends to stop it.
/// The signals of a crash are not among them: the process is in no state to clean up then.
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

/// `endingSignals` as a set, made once at the start.
sigset_t endingSet;

/// The file that a signal removes, written by one write at a time and read by the handler, which may run on any
/// thread and, being a handler, may only read memory and make calls that are safe at any moment.
struct ArmedFile {
    int folder = -1;
    std::array<char, RemovalOnSignal::kLongestName + 1> name{};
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

void removeArmedFileAndEnd(int signal) {
    removeArmedFile();
    std::signal(signal, SIG_DFL);
    std::raise(signal);  // delivered with its default action once the handler returns
}

/// Waits for the end that another thread has begun: a signal's handler, or the end when memory runs out.
[[noreturn]] void awaitTheEnd() {
    for (;;) pause();
}

}  // namespace

void removeArmedFile() {
    endingUnderWay.store(true);
    if (armed.load()) unlinkat(armedFile.folder, armedFile.name.data(), 0);
}

void endWritesCleanlyOnSignals() {
    std::signal(SIGXFSZ, SIG_IGN);
    const std::vector<int> signals = endingSignals();
    sigemptyset(&endingSet);
    for (const int signal : signals) sigaddset(&endingSet, signal);
    struct sigaction handling {};
    handling.sa_handler = removeArmedFileAndEnd;
    handling.sa_mask = endingSet;  // one handler at a time on a thread
    for (const int signal : signals) {
        struct sigaction atStart {};
        if (sigaction(signal, nullptr, &atStart) == 0 && atStart.sa_handler != SIG_IGN) {
            sigaction(signal, &handling, nullptr);
        }
    }
}

SignalsHeldBack::SignalsHeldBack() {
    pthread_sigmask(SIG_BLOCK, &endingSet, &before_);
}

SignalsHeldBack::~SignalsHeldBack() {
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

RemovalOnSignal::RemovalOnSignal() : turn_(armedFileTurn) {}

RemovalOnSignal::~RemovalOnSignal() {
    disarm();
}

void RemovalOnSignal::arm(int folder, std::string_view name) {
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
    armed.store(true);
    armed_ = true;
    // A handler that started before the arming did not see it.
    if (endingUnderWay.load()) removeAndAwaitTheEnd();
}

void RemovalOnSignal::disarm() {
    if (std::exchange(armed_, false)) armed.store(false);
}

}  // namespace rilvo::platform
