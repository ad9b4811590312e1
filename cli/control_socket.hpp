// The line to the running application: one request and one reply over a Unix-domain socket.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rilvo::cli {

struct Reply {
    std::string text;  ///< Valid UTF-8 without white space at its ends; empty when the application just hung up.
    bool requestSent;  ///< The whole request went out. If not, the reply cannot be about all of it.
};

/// Rilvo/ctl.sock in the user's support folder, whether or not it exists.
std::string socketPath();

/// Sends `text`, which holds no line break, and a line feed, and waits, without a time-out, for data that end in a line
/// feed or for the end of the stream. Nothing when there is no connection. A path that is too long for a socket address
/// is cut to fit.
std::optional<Reply> sendCommand(std::string_view text);

}  // namespace rilvo::cli
