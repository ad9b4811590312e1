/*
 * Rebuilds text as valid UTF-8 in one pass from front to back. Each step matches the front of the
 * remaining bytes against a table of well-formed sequences, which yields a length and a verdict.
 * That many bytes are then copied or replaced by one U+FFFD, and dropped.
 */
#include "platform/utf8.hpp"

#include <cstddef>
#include <cstdint>

namespace rilvo::platform {
namespace {

struct ByteRange {
    std::uint8_t lowest;
    std::uint8_t highest;

    bool holds(char byte) const {
        // Where `char` is signed, bytes from 0x80 up would compare as negative without the cast.
        const auto value = static_cast<std::uint8_t>(byte);
        return lowest <= value && value <= highest;
    }
};

constexpr ByteRange kContinuation{0x80, 0xBF};

struct Form {
    ByteRange first;
    ByteRange second;
    std::size_t length;
};

/// The narrow second bytes rule out overlong forms, surrogates and values beyond U+10FFFF.
constexpr Form kForms[] = {
    {{0x00, 0x7F}, {}, 1},             // U+0000...
    {{0xC2, 0xDF}, kContinuation, 2},  // U+0080...
    {{0xE0, 0xE0}, {0xA0, 0xBF}, 3},   // U+0800...
    {{0xE1, 0xEC}, kContinuation, 3},  // U+1000...
    {{0xED, 0xED}, {0x80, 0x9F}, 3},   // U+D000...U+D7FF
    {{0xEE, 0xEF}, kContinuation, 3},  // U+E000...
    {{0xF0, 0xF0}, {0x90, 0xBF}, 4},   // U+10000...
    {{0xF1, 0xF3}, kContinuation, 4},  // U+40000...
    {{0xF4, 0xF4}, {0x80, 0x8F}, 4},   // U+100000...U+10FFFF
};

struct Sequence {
    std::size_t length;
    bool isCharacter;
};

// `bytes` must not be empty. The length is at least 1, so the caller's loop ends. E2 82 41 gives
// length 2 and no character, which leaves 41 to be read on its own.
Sequence firstSequence(std::string_view bytes) {
    for (const Form& form : kForms) {
        if (!form.first.holds(bytes.front())) continue;
        std::size_t length = 1;
        while (length < form.length && length < bytes.size() &&
               (length == 1 ? form.second : kContinuation).holds(bytes[length])) {
            ++length;
        }
        return {.length = length, .isCharacter = length == form.length};
    }
    // 80 to C1 and F5 to FF start no form.
    return {.length = 1, .isCharacter = false};
}

}  // namespace

std::string repairUtf8(std::string_view bytes) {
    constexpr std::string_view kReplacement = "\uFFFD";
    std::string text;
    while (!bytes.empty()) {
        const Sequence sequence = firstSequence(bytes);
        text += sequence.isCharacter ? bytes.substr(0, sequence.length) : kReplacement;
        bytes.remove_prefix(sequence.length);
    }
    return text;
}

}  // namespace rilvo::platform
