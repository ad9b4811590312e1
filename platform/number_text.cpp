#include "platform/number_text.hpp"

#include <cctype>
#include <cstdlib>

#include <fmt/compile.h>

namespace rilvo::platform {

std::optional<double> parseDouble(std::string_view text) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())) != 0) return std::nullopt;
    const std::string terminated(text);
    char* stop = nullptr;
    const double value = std::strtod(terminated.c_str(), &stop);
    if (stop != terminated.c_str() + terminated.size()) return std::nullopt;
    return value;
}

std::string shortestText(double value) {
    std::string text = fmt::format(FMT_COMPILE("{}"), value);
    if (text.find('.') == std::string::npos && text.find('e') == std::string::npos) text += ".0";
    return text;
}

}  // namespace rilvo::platform
