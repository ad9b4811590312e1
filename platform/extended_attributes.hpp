// The extended attributes of a file, its access control list among them, as a replacement must carry them over.
#pragma once

#include <system_error>

namespace rilvo::platform {

/// Gives the file open as `copy` the extended attributes of the file held as `original`, and takes from it those that
/// the original lacks. Both are reached through their descriptors, whatever lies at their names now. On Linux the
/// original's access ACL is one of them (system.posix_acl_access); on macOS that ACL is carried over as well. A file
/// system that keeps no attributes is no failure. The error of the first attribute that cannot be read or given: a
/// security.* or trusted.* one without the privilege, a user.* one of a file that may not be read.
[[nodiscard]] std::error_code copyExtendedAttributes(int original, int copy);

}  // namespace rilvo::platform
