#include "platform/signals.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace rilvo::platform {
namespace {

/// The signals that end a process by default and that a person or a system sends to stop it.
constexpr std::array kEndingSignals{SIGINT, SIGTERM, SIGHUP};

/// The file that a signal removes, written by one write at a time and read by the handler, which may run on any
/// thread and, being a handler, may only read memory and make calls that are safe at any moment.
struct ArmedFile {
    int folder = -1;
    std::array<char, RemovalOnSignal::kLongestName + 1> name{};
};
ArmedFile armedFile;
std::atomic<bool> armed{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler may only use an atomic that takes no lock");
std::mutex armedFileTurn;

void removeArmedFileAndEnd(int signal) {
    if (armed.load()) unlinkat(armedFile.folder, armedFile.name.data(), 0);
    std::signal(signal, SIG_DFL);
    std::raise(signal);  // delivered with its default action once the handler returns
}

}  // namespace

void endWritesCleanlyOnSignals() {
    std::signal(SIGXFSZ, SIG_IGN);
    struct sigaction ending {};
    ending.sa_handler = removeArmedFileAndEnd;
    sigemptyset(&ending.sa_mask);
    for (const int signal : kEndingSignals) sigaddset(&ending.sa_mask, signal);  // one handler at a time
    for (const int signal : kEndingSignals) {
        struct sigaction atStart {};
        if (sigaction(signal, nullptr, &atStart) == 0 && atStart.sa_handler != SIG_IGN) {
            sigaction(signal, &ending, nullptr);
        }
    }
}

RemovalOnSignal::RemovalOnSignal() : turn_(armedFileTurn) {}

RemovalOnSignal::~RemovalOnSignal() {
    disarm();
}

void RemovalOnSignal::arm(int folder, std::string_view name) {
    disarm();
    if (name.size() > kLongestName) return;  // not cut: another file could bear the name cut off
    armedFile.folder = folder;
    std::copy(name.begin(), name.end(), armedFile.name.begin());
    armedFile.name.at(name.size()) = '\0';
    armed.store(true);
}

void RemovalOnSignal::disarm() {
    if (turn_.owns_lock()) armed.store(false);
}

}  // namespace rilvo::platform
