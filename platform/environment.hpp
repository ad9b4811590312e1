// The process's environment variables and the user's folders.
#pragma once

#include <optional>
#include <string>

namespace rilvo::platform {

/// Nothing when the variable is not set; an empty value is a value.
std::optional<std::string> environmentValue(const char* name);

/// Where applications keep the user's data: ~/Library/Application Support on macOS, and elsewhere $XDG_DATA_HOME when
/// it is an absolute path, else ~/.local/share. It need not exist.
std::string supportFolder();

}  // namespace rilvo::platform
