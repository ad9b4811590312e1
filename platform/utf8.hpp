// Bytes from outside that should be UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace rilvo::platform {

/// `bytes` with U+FFFD in place of each invalid sequence: a stray byte, or the start of a character that breaks off.
std::string repairUtf8(std::string_view bytes);

}  // namespace rilvo::platform
