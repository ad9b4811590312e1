#include "platform/base64.hpp"

#include <algorithm>
#include <string_view>

namespace rilvo::platform {

std::string base64(std::span<const std::uint8_t> bytes) {
    constexpr std::string_view kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t start = 0; start < bytes.size(); start += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - start);
        std::uint32_t bits = 0;
        for (std::size_t byte = 0; byte < 3; ++byte) bits = bits << 8 | (byte < count ? bytes[start + byte] : 0);
        for (std::size_t digit = 0; digit < 4; ++digit) {
            text += digit <= count ? kDigits[bits >> (18 - 6 * digit) & 0x3F] : '=';
        }
    }
    return text;
}

}  // namespace rilvo::platform
