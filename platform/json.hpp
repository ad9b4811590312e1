// Lenient reading of JSON: ask any value for anything, and get nothing where it has nothing of that kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rilvo::platform {

class JsonTape;

/// A view of one value of a `JsonDocument`, or of a missing one.
class JsonValue {
public:
    JsonValue() = default;
    JsonValue(const JsonTape& tape, std::size_t node) : tape_(&tape), node_(node) {}

    JsonValue member(std::string_view key) const;
    JsonValue item(std::size_t index) const;

    /// The number of items; 0 for anything but an array.
    std::size_t size() const;

    /// The items of an array that holds nothing but objects.
    std::optional<std::vector<JsonValue>> objects() const;
    /// The items of an array that holds nothing but arrays.
    std::optional<std::vector<JsonValue>> rows() const;

    std::optional<std::string_view> text() const;
    /// False for a boolean.
    bool isNumber() const;
    /// A number, or a boolean as 1 or 0.
    std::optional<double> number() const;
    /// The whole part of `number`, exact; nothing also when it does not fit 64 bits.
    std::optional<std::int64_t> integer() const;
    /// A boolean, or the number 1 or 0.
    std::optional<bool> flag() const;

private:
    const JsonTape* tape_ = nullptr;  ///< None for a missing value.
    std::size_t node_ = 0;
};

/// Parsed text, held as one flat list of values, so that neither reading it nor dropping it allocates per value or
/// recurses: no depth of nesting overflows the stack.
class JsonDocument {
public:
    /// Text that is not JSON gives a missing root.
    explicit JsonDocument(std::string_view text);

    /// A file that cannot be read gives a missing root too.
    static JsonDocument fromFile(const std::string& path);

    /// Valid as long as the document.
    JsonValue root() const;

private:
    std::shared_ptr<const JsonTape> tape_;  ///< None for text that is not JSON.
};

}  // namespace rilvo::platform
