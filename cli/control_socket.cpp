#include "cli/control_socket.hpp"

#include <array>
#include <cerrno>
#include <cstddef>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "engine/model/text.hpp"
#include "platform/environment.hpp"
#include "platform/files.hpp"
#include "platform/utf8.hpp"

namespace rilvo::cli {
namespace {

// An application that hangs up must not end the tool with SIGPIPE. Linux asks for that with each send, macOS once for
// the socket.
#ifdef MSG_NOSIGNAL
constexpr int kNoSignal = MSG_NOSIGNAL;
#else
constexpr int kNoSignal = 0;
#endif

/// Repeats a read or a write for as long as signals interrupt it.
template <class Transfer>
ssize_t uninterrupted(Transfer transfer) {
    ssize_t count = transfer();
    while (count < 0 && errno == EINTR) count = transfer();
    return count;
}

class Socket {
public:
    Socket() : descriptor_(socket(AF_UNIX, SOCK_STREAM, 0)) {
#ifdef SO_NOSIGPIPE
        const int on = 1;
        if (descriptor_ >= 0) setsockopt(descriptor_, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
#endif
    }
    ~Socket() {
        if (descriptor_ >= 0) close(descriptor_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    bool connectTo(const std::string& path) const {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        return descriptor_ >= 0 &&
               connect(descriptor_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }

    bool sendWhole(std::string_view bytes) const {
        while (!bytes.empty()) {
            const ssize_t count =
                uninterrupted([&] { return send(descriptor_, bytes.data(), bytes.size(), kNoSignal); });
            if (count <= 0) {
                shutdown(descriptor_, SHUT_WR);  // or the application might wait for the rest, and we for its reply
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(count));
        }
        return true;
    }

    /// A read error ends the line as the end of the stream does.
    std::string receiveLine() const {
        std::string line;
        constexpr std::size_t kChunkBytes = 4096;  // a reply is one short line; longer ones take more reads
        std::array<char, kChunkBytes> chunk{};
        while (!line.ends_with('\n')) {
            const ssize_t count = uninterrupted([&] { return read(descriptor_, chunk.data(), chunk.size()); });
            if (count <= 0) break;
            line.append(chunk.data(), static_cast<std::size_t>(count));
        }
        return line;
    }

private:
    int descriptor_;
};

}  // namespace

std::string socketPath() {
    return platform::joinPath(platform::supportFolder(), "Rilvo/ctl.sock");
}

std::optional<Reply> sendCommand(std::string_view text) {
    const Socket application;
    if (!application.connectTo(socketPath())) return std::nullopt;
    const bool requestSent = application.sendWhole(std::string(text) + '\n');
    const std::string line = platform::repairUtf8(application.receiveLine());
    return Reply{.text = std::string(trimWhiteSpace(line)), .requestSent = requestSent};
}

}  // namespace rilvo::cli
