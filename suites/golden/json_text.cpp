#include "suites/golden/json_text.hpp"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <utility>

#include <fmt/core.h>

#include "platform/files.hpp"
#include "platform/number_text.hpp"

namespace rilvo::suites {
namespace {

constexpr std::string_view kNextLine = ",\n";

void appendEscaped(RawValue& text, char letter) {
    text += '\\';
    switch (letter) {
        case '\t': text += 't'; break;
        case '\n': text += 'n'; break;
        case '\r': text += 'r'; break;
        case '"':
        case '\\': text += letter; break;
        default: text += fmt::format("u{:04x}", static_cast<int>(letter));
    }
}

template <class Value>
RawValue textOf(Value value) {
    RawValue text;
    appendItem(text, value);
    return text;
}

/// Enough for an object of these members. Records are many and files large, so neither should grow by doubling.
std::size_t roomFor(const Members& scalars, std::span<const ArrayMember> arrays) {
    constexpr std::size_t kPunctuation = 16;
    std::size_t room = kPunctuation;
    for (const Member& scalar : scalars) room += scalar.key.size() + scalar.value.size() + kPunctuation;
    for (const ArrayMember& array : arrays) {
        room += array.key.size() + kPunctuation;
        for (const RawValue& record : array.records) room += record.size() + kNextLine.size();
    }
    return room;
}

std::string fileText(const Members& scalars, std::span<const ArrayMember> arrays) {
    std::string text = "{\n";
    text.reserve(roomFor(scalars, arrays));
    std::string_view beforeMember;
    const auto openMember = [&](std::string_view key) {
        text += std::exchange(beforeMember, kNextLine);
        text += js(key) + ": ";
    };
    for (const Member& scalar : scalars) {
        openMember(scalar.key);
        text += scalar.value;
    }
    for (const ArrayMember& array : arrays) {
        openMember(array.key);
        text += "[\n";
        std::string_view beforeRecord;
        for (const RawValue& record : array.records) text.append(std::exchange(beforeRecord, kNextLine)).append(record);
        text += "\n]";
    }
    text += "\n}\n";
    return text;
}

}  // namespace

void appendItem(RawValue& text, double value) {
    if (std::isnan(value)) {
        text += R"("NaN")";
    } else if (std::isinf(value)) {
        text += value > 0 ? R"("Infinity")" : R"("-Infinity")";
    } else {
        platform::appendShortestText(text, value);
    }
}

void appendItem(RawValue& text, std::string_view value) {
    const auto needsEscape = [](unsigned char letter) { return letter < ' ' || letter == '"' || letter == '\\'; };
    text += '"';
    while (!value.empty()) {
        const std::size_t plain = std::find_if(value.begin(), value.end(), needsEscape) - value.begin();
        text += value.substr(0, plain);
        if (plain == value.size()) break;
        appendEscaped(text, value[plain]);
        value.remove_prefix(plain + 1);
    }
    text += '"';
}

void appendItem(RawValue& text, const std::optional<std::int64_t>& value) {
    if (value) {
        appendItem(text, *value);
    } else {
        text += kNull;
    }
}

RawValue jd(double value) {
    return textOf(value);
}

RawValue js(std::string_view text) {
    return textOf(text);
}

RawValue ji(std::int64_t value) {
    return textOf(value);
}

RawValue jb(bool flag) {
    return flag ? "true" : "false";
}

RawValue jad(std::span<const double> values) {
    return jArray(values, [](RawValue& text, double value) { appendItem(text, value); });
}

RawValue jo(const Members& members) {
    RawValue text = "{";
    text.reserve(roomFor(members, {}));
    std::string_view beforeMember;
    for (const Member& member : members) {
        text += std::exchange(beforeMember, ",");
        appendItem(text, member.key);
        text += ':';
        text += member.value;
    }
    text += '}';
    return text;
}

std::optional<std::size_t> writeJSON(const std::string& path, const Members& scalars,
                                     std::span<const ArrayMember> arrays) {
    const std::string text = fileText(scalars, arrays);
    if (const std::error_code error = platform::writeFile(path, text)) {
        platform::reportCannotWrite(path, error.message());
        return std::nullopt;
    }
    return text.size();
}

}  // namespace rilvo::suites
