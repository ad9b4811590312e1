// Running the tool as other users, and seeing the files that it makes as it makes them.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "tests/support/sandbox.hpp"

namespace rilvo::test {

/// Users and a group that no account of the machine needs to have: the superuser may run a process as any number.
constexpr uid_t kNobody = 65534;
constexpr uid_t kAlice = 61001;
constexpr uid_t kBob = 61002;
constexpr uid_t kCarol = 61003;
constexpr gid_t kTeam = 61000;

/// Who runs a command: a user, with a group of the same number, and the further groups given.
struct User {
    uid_t uid;
    std::vector<gid_t> groups;
};

/// The words that run `words` as `user`; the superuser's to run.
std::vector<std::string> asUser(const User& user, const std::vector<std::string>& words);

/// Why the tests cannot run the tool as someone else here, or nothing when they can: only the superuser may, with
/// setpriv.
std::optional<std::string> cannotRunAsOthers(const Sandbox& sandbox);

/// The tool, and the library that the tests preload into it, as another user runs them: copied into the sandbox, since
/// the build may lie in a folder that only its owner may enter, as /root is.
struct ToolForOthers {
    std::string binary;
    std::string creationWatch;  ///< Empty where the build has none.
};

/// Copies the tool and the preloaded library into the folder "tool" of the sandbox, for anyone to run, and lets anyone
/// pass through the sandbox, though not list it.
ToolForOthers copyToolForOthers(const Sandbox& sandbox);

/// The names of the files made in a folder, as they are made, seen through inotify. Linux only.
class FolderWatch {
public:
    explicit FolderWatch(const std::string& folder);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    /// Stops `tool` while a temporary file of its, a name that starts with a dot, is there, and returns that name; one
    /// renamed before the stop lets it go on to the next. Nothing once the tool ends, or when it makes none for a long
    /// while.
    std::optional<std::string> stopAtTemporary(Started& tool, const std::string& folder);

private:
    /// The name of the next file made; nothing once `tool` has ended without making another.
    std::optional<std::string> next(const Started& tool);

    int descriptor_;
    std::deque<std::string> names_;
};

}  // namespace rilvo::test
