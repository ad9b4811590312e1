// The signals that end the process, and the temporary file that they must not leave behind.
#pragma once

#include <cstddef>
#include <mutex>
#include <string_view>

namespace rilvo::platform {

/// Called once at the start, before any thread. A write past a file-size limit then fails with "File too large", as on
/// a full disk, where SIGXFSZ would end the process. SIGINT, SIGTERM and SIGHUP first remove the temporary file of the
/// write under way, then end the process by the same signal, as they would have. A signal that was ignored when the
/// process started stays ignored, as SIGINT is for a job that a shell starts in the background.
void endWritesCleanlyOnSignals();

/// While it lives, the one file that a signal ending the process removes first: a name in a folder. One write at a
/// time holds it; another waits. It names the file from before the file is made until it is renamed or removed, so
/// that only SIGKILL, or a crash, can leave it behind.
class RemovalOnSignal {
public:
    /// The longest name that it holds, in bytes: the longest that common file systems take.
    static constexpr std::size_t kLongestName = 255;

    RemovalOnSignal();
    ~RemovalOnSignal();
    RemovalOnSignal(const RemovalOnSignal&) = delete;
    RemovalOnSignal& operator=(const RemovalOnSignal&) = delete;

    /// `name` in the folder open as `folder`, which stays open until the disarming. A longer name than `kLongestName`
    /// is not held.
    void arm(int folder, std::string_view name);
    void disarm();

private:
    std::unique_lock<std::mutex> turn_;
};

}  // namespace rilvo::platform
