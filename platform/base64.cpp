/*
 * Packs every three bytes into a 24-bit number, first byte highest, and reads it out as four 6-bit
 * digits.
 */
#include "platform/base64.hpp"

#include <algorithm>
#include <string_view>

namespace rilvo::platform {

namespace {

/// Three bytes of 8 bits make one group of four digits of 6 bits.
constexpr std::size_t kGroupBytes = 3;
constexpr std::size_t kGroupDigits = 4;
constexpr unsigned kByteBits = 8;
constexpr unsigned kDigitBits = 6;
constexpr std::uint32_t kDigitMask = (1U << kDigitBits) - 1;

}  // namespace

std::string base64(std::span<const std::uint8_t> bytes) {
    constexpr std::string_view kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    constexpr unsigned kFirstDigitShift = kDigitBits * (kGroupDigits - 1);
    std::string text;
    for (std::size_t start = 0; start < bytes.size(); start += kGroupBytes) {
        const std::size_t count = std::min(kGroupBytes, bytes.size() - start);
        std::uint32_t bits = 0;
        for (std::size_t byte = 0; byte < kGroupBytes; ++byte) {
            // Bytes missing from the last group count as zeros, so that those present keep their
            // high places.
            bits = bits << kByteBits | (byte < count ? bytes[start + byte] : 0);
        }
        for (std::size_t digit = 0; digit < kGroupDigits; ++digit) {
            // A group of `count` bytes fills `count + 1` digits, padding the rest: the single byte
            // 0x4D gives 19 and 16, hence "TQ==".
            text += digit <= count ? kDigits[bits >> (kFirstDigitShift - kDigitBits * digit) & kDigitMask] : '=';
        }
    }
    return text;
}

}  // namespace rilvo::platform
