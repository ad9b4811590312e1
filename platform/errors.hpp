// The errors of the system's calls, as the file writes report them.
#pragma once

#include <cerrno>
#include <system_error>

namespace rilvo::platform {

/// The error of the system call that has just failed.
inline std::error_code lastError() {
    return {errno, std::generic_category()};
}

/// Why a write is refused: a planted link, or a file under the name that is not the one that was looked at.
inline std::error_code refused() {
    return std::make_error_code(std::errc::permission_denied);
}

}  // namespace rilvo::platform
