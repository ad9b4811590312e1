/*
 * Splits and trims by narrowing views, so no characters are copied.
 */
#include "engine/model/text.hpp"

#include <algorithm>
#include <cstddef>
#include <span>

namespace rilvo {
namespace {

/// The tab and Unicode's space separators, then the line ends.
constexpr std::string_view kWhiteSpace[] = {
    " ",      "\t",     "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004",
    "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A", "\u202F", "\u205F", "\u3000",
    "\n",     "\v",     "\f",     "\r",     "\u0085", "\u2028", "\u2029",
};
// `trimSpaces` uses only this many leading entries, so a new space must go before the line feed
// and raise the count; the assertion checks the boundary.
constexpr std::size_t kSpaceCount = 18;
static_assert(kWhiteSpace[kSpaceCount] == "\n");

// Passes repeat until one removes nothing, since removing one character can expose another listed
// earlier: "\t x" loses its tab in the first pass and its space in the second. Whole UTF-8
// sequences are compared.
std::string_view trim(std::string_view text, std::span<const std::string_view> characters) {
    for (std::size_t before = std::string_view::npos; text.size() != before;) {
        before = text.size();
        for (const std::string_view character : characters) {
            if (text.starts_with(character)) text.remove_prefix(character.size());
            if (text.ends_with(character)) text.remove_suffix(character.size());
        }
    }
    return text;
}

}  // namespace

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    // The `<=` yields the empty piece after a final separator: "a," gives "a" and "", and an empty
    // text gives one empty piece.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines = split(text, '\n');
    for (std::string_view& line : lines) {
        if (line.ends_with('\r')) line.remove_suffix(1);
    }
    return lines;
}

std::string_view trimSpaces(std::string_view text) {
    return trim(text, std::span(kWhiteSpace).first(kSpaceCount));
}

std::string_view trimWhiteSpace(std::string_view text) {
    return trim(text, kWhiteSpace);
}

}  // namespace rilvo
