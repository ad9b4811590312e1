// Strict reading of decimal integers.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace rilvo {

/// An optional sign, then digits and nothing else, within 64 bits.
inline std::optional<std::int64_t> parseInteger(std::string_view text) {
    if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
    const char* const end = text.data() + text.size();
    std::int64_t value = 0;
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || stop != end) return std::nullopt;
    return value;
}

}  // namespace rilvo
