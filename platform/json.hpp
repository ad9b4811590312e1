// Lenient reading of JSON: ask any value for anything, and get nothing where it has nothing of that kind.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rilvo::platform {

class JsonTape;
struct JsonNode;
enum class JsonKind : std::uint8_t;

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
    const JsonNode& node() const;
    bool is(JsonKind kind) const;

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

// How a document is held, out of the way of what a reader needs.

enum class JsonKind : std::uint8_t { null, boolean, integer, natural, real, text, array, object };

/// Sixteen bytes, for a large document holds one per value: no value has both a scalar and a stretch, and no stretch
/// is longer than the text, which no machine holds 2^56 bytes of.
struct JsonNode {
    static constexpr std::size_t kLongestStretch = (std::size_t{1} << 56) - 1;

    union {
        std::uint64_t scalar = 0;  ///< A boolean, an integer, a natural or the bits of a real.
        std::size_t first;         ///< Of the characters, items or members of a string, an array or an object.
    };
    JsonKind kind : 8 = JsonKind::null;
    std::size_t count : 56 = 0;
};
static_assert(sizeof(JsonNode) == 16);

/// The values come in the order in which they end, the root last. A string, array or object names a stretch of one of
/// the shared lists; an object's members are sorted by key, so that a key is found by bisection.
class JsonTape {
public:
    using Kind = JsonKind;
    using Node = JsonNode;

    struct Member {
        std::size_t keyFirst;
        std::size_t keyLength;
        std::size_t value;
    };

    const Node& node(std::size_t index) const { return nodes_[index]; }
    std::size_t root() const { return nodes_.size() - 1; }

    std::size_t item(const Node& array, std::size_t index) const { return items_[array.first + index]; }
    std::string_view text(std::size_t first, std::size_t length) const { return {characters_.data() + first, length}; }
    std::string_view key(const Member& member) const { return text(member.keyFirst, member.keyLength); }

    /// Of repeated keys the last one counts, as when a later member overwrites an earlier one.
    std::optional<std::size_t> member(const Node& object, std::string_view key) const {
        const auto begin = members_.begin() + static_cast<std::ptrdiff_t>(object.first);
        const auto end = begin + static_cast<std::ptrdiff_t>(object.count);
        const auto after = std::upper_bound(
            begin, end, key, [&](std::string_view wanted, const Member& member) { return wanted < this->key(member); });
        if (after == begin || this->key(*std::prev(after)) != key) return std::nullopt;
        return std::prev(after)->value;
    }

private:
    friend class TapeBuilder;

    std::vector<Node> nodes_;
    std::vector<std::size_t> items_;
    std::vector<Member> members_;
    std::string characters_;
};

inline JsonValue JsonValue::item(std::size_t index) const {
    return index < size() ? JsonValue(*tape_, tape_->item(node(), index)) : JsonValue();
}

inline std::size_t JsonValue::size() const {
    return is(JsonKind::array) ? node().count : 0;
}

inline std::optional<std::string_view> JsonValue::text() const {
    if (!is(JsonKind::text)) return std::nullopt;
    return tape_->text(node().first, node().count);
}

inline bool JsonValue::isNumber() const {
    return is(JsonKind::integer) || is(JsonKind::natural) || is(JsonKind::real);
}

inline std::optional<double> JsonValue::number() const {
    if (tape_ == nullptr) return std::nullopt;
    switch (node().kind) {
        case JsonKind::boolean: return node().scalar != 0 ? 1.0 : 0.0;
        case JsonKind::integer: return static_cast<double>(static_cast<std::int64_t>(node().scalar));
        case JsonKind::natural: return static_cast<double>(node().scalar);
        case JsonKind::real: return std::bit_cast<double>(node().scalar);
        default: return std::nullopt;
    }
}

inline std::optional<std::int64_t> JsonValue::integer() const {
    constexpr std::uint64_t kLargest = std::numeric_limits<std::int64_t>::max();
    if (is(JsonKind::integer)) return static_cast<std::int64_t>(node().scalar);
    if (is(JsonKind::natural)) {
        if (node().scalar > kLargest) return std::nullopt;
        return static_cast<std::int64_t>(node().scalar);
    }
    const std::optional<double> value = number();
    if (!value || std::abs(*value) >= 0x1p63) return std::nullopt;
    return static_cast<std::int64_t>(*value);
}

inline const JsonNode& JsonValue::node() const {
    return tape_->node(node_);
}

inline bool JsonValue::is(JsonKind kind) const {
    return tape_ != nullptr && node().kind == kind;
}

}  // namespace rilvo::platform
