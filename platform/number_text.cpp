/*
 * Converts doubles to text and back, accepting a text only when all of it is the number.
 */
#include "platform/number_text.hpp"

#include <cctype>
#include <cstdlib>

#include <fmt/compile.h>

namespace rilvo::platform {

std::optional<double> parseDouble(std::string_view text) {
    // `strtod` would skip leading whitespace, and an empty text would pass the check below as 0.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())) != 0) return std::nullopt;
    const std::string terminated(text);
    char* stop = nullptr;
    const double value = std::strtod(terminated.c_str(), &stop);
    // "1.5x" stops after three of four characters and is refused.
    if (stop != terminated.c_str() + terminated.size()) return std::nullopt;
    return value;
}

void appendShortestText(std::string& text, double value) {
    char buffer[sizeof "-1.2345678901234567e-308"];
    const std::string_view digits(buffer, fmt::format_to(buffer, FMT_COMPILE("{}"), value) - buffer);
    text += digits;
    // 120 is formatted as "120" and becomes "120.0".
    if (digits.find('.') == std::string_view::npos && digits.find('e') == std::string_view::npos) text += ".0";
}

std::string shortestText(double value) {
    std::string text;
    appendShortestText(text, value);
    return text;
}

}  // namespace rilvo::platform
