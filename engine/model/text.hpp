// Cutting and trimming UTF-8 text. The results are views into the text that was given.
#pragma once

#include <string_view>
#include <vector>

namespace rilvo {

/// The pieces between the separators, empty ones included.
std::vector<std::string_view> split(std::string_view text, char separator);

/// The lines without their ends: a line feed, or a carriage return and a line feed.
std::vector<std::string_view> splitLines(std::string_view text);

/// Without the tabs and Unicode spaces at both ends.
std::string_view trimSpaces(std::string_view text);

/// Without the tabs, Unicode spaces and Unicode line ends at both ends.
std::string_view trimWhiteSpace(std::string_view text);

}  // namespace rilvo
