#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace rilvo::platform {

/// Standard Base64 with padding, on one line.
std::string base64(std::span<const std::uint8_t> bytes);

}  // namespace rilvo::platform
