// The SHA-256 digest, so that a test can pin the bytes of a file without a package for it.
#pragma once

#include <string>
#include <string_view>

namespace rilvo::test {

/// The digest of `bytes` as 64 lower-case hexadecimal digits, as sha256sum prints it.
std::string sha256Hex(std::string_view bytes);

}  // namespace rilvo::test
