#include "platform/environment.hpp"

#include <cstdlib>

#include <pwd.h>
#include <unistd.h>

#include "platform/files.hpp"

namespace rilvo::platform {
namespace {

std::string homeFolder() {
    std::string home = environmentValue("HOME").value_or("");
    if (!home.empty()) return home;
    const passwd* const user = getpwuid(getuid());
    return user == nullptr ? "" : user->pw_dir;
}

}  // namespace

std::optional<std::string> environmentValue(const char* name) {
    const char* const value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return value;
}

std::string supportFolder() {
#ifdef __APPLE__
    return joinPath(homeFolder(), "Library/Application Support");
#else
    // A relative folder would depend on where the tool was started; the convention says to ignore it.
    const std::string chosen = environmentValue("XDG_DATA_HOME").value_or("");
    return chosen.starts_with('/') ? chosen : joinPath(homeFolder(), ".local/share");
#endif
}

}  // namespace rilvo::platform
