// The text of the golden files. The application compares them byte for byte, so no library decides on its form.
#pragma once

#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace rilvo::suites {

/// One complete JSON value, without spaces or line breaks. The writers join such values and never look inside.
using RawValue = std::string;

inline constexpr const char* kNull = "null";

struct Member {
    std::string_view key;
    RawValue value;
};
using Members = std::vector<Member>;

/// The shortest digits that read back the same: 120.0, 1e-05. What is not finite becomes a string: "NaN", "-Infinity".
RawValue jd(double value);
/// Escapes quotes, backslashes and control characters, and nothing else.
RawValue js(std::string_view text);
/// An integer in decimal: 0, -140, 20000.
RawValue ji(std::int64_t value);
/// The word true or false.
RawValue jb(bool flag);
/// An object of `members` in their order: {"key":value,...}, or {} without any.
RawValue jo(const Members& members);

// The items of an array, written straight onto its text.

void appendItem(RawValue& text, double value);
void appendItem(RawValue& text, std::string_view value);
void appendItem(RawValue& text, const std::optional<std::int64_t>& value);

/// An integer, or a flag as 1 or 0.
template <std::integral Integer>
void appendItem(RawValue& text, Integer value) {
    char digits[sizeof "-9223372036854775808"];
    const char* const end = std::to_chars(std::begin(digits), std::end(digits), +value).ptr;
    text.append(digits, static_cast<std::size_t>(end - digits));
}

/// A row.
template <class... Columns>
void appendItem(RawValue& text, const std::tuple<Columns...>& row) {
    text += '[';
    std::apply([&](const auto&... columns) { ((appendItem(text, columns), text += ','), ...); }, row);
    text.back() = ']';
}

/// An array for which `write(text, element)` appends every element of `list`.
template <class List, class Write>
RawValue jArray(const List& list, Write write) {
    RawValue text = "[";
    for (const auto& element : list) {
        write(text, element);
        text += ',';
    }
    if (!list.empty()) text.pop_back();
    text += ']';
    return text;
}

/// An array with one row per element of `list`, whose columns are the tuple `columnsOf(element)`.
template <class List, class ColumnsOf>
RawValue jRows(const List& list, ColumnsOf columnsOf) {
    return jArray(list, [&](RawValue& text, const auto& element) { appendItem(text, columnsOf(element)); });
}

/// An array of integers, signed or not: [0,3].
template <class Integers>
RawValue jai(const Integers& values) {
    return jArray(values, [](RawValue& text, auto value) { appendItem(text, value); });
}

/// An array of doubles, each as `jd` writes it: [0.25,120.0].
RawValue jad(std::span<const double> values);

using Records = std::vector<RawValue>;

struct ArrayMember {
    std::string_view key;
    Records records;
};

/// Writes one object: a line for each of `scalars`, then `arrays` with a line for each record. Gives the size of the
/// file, or prints the "Cannot write" line and gives nothing.
std::optional<std::size_t> writeJSON(const std::string& path, const Members& scalars,
                                     std::span<const ArrayMember> arrays);

}  // namespace rilvo::suites
