/*
 * Turns JSON text into the flat lists of a `JsonTape` and answers lookups on it. The
 * `JsonDocument` constructor lets nlohmann's event parser drive a `TapeBuilder`, and keeps the
 * tape only when the whole text parses. Lookups hand out `JsonValue`s, each a tape pointer and a
 * node index, which do not own the tape. Asking a value for a kind it does not have gives a
 * missing value or an empty optional.
 */
#include "platform/json.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/files.hpp"

namespace rilvo::platform {

namespace {

using Json = nlohmann::json;
using Kind = JsonTape::Kind;

}  // namespace

/// Receives the parser's events. Open arrays and objects collect their items and members on two stacks, and hand
/// them to the tape as one stretch when they close.
class TapeBuilder {
public:
    bool null() { return scalar(Kind::null, 0); }
    bool boolean(bool value) { return scalar(Kind::boolean, value ? 1 : 0); }
    // The sign survives as two's complement bits: -1 is stored as 2^64 - 1, and `JsonValue` casts
    // it back when it reads the node.
    bool number_integer(Json::number_integer_t value) {
        return scalar(Kind::integer, static_cast<std::uint64_t>(value));
    }
    bool number_unsigned(Json::number_unsigned_t value) { return scalar(Kind::natural, value); }
    bool number_float(Json::number_float_t value, const std::string& /*spelling*/) {
        return scalar(Kind::real, std::bit_cast<std::uint64_t>(value));
    }
    bool string(std::string& value) {
        const std::size_t first = stored(value);
        return stretch(Kind::text, first, value.size());
    }
    static bool binary(Json::binary_t& /*bytes*/) { return false; }

    bool start_array(std::size_t /*elements*/) {
        open_.push_back({.kind = Kind::array, .start = openItems_.size()});
        return true;
    }
    // Items of inner arrays have already left the stack, so everything from `start` on belongs to
    // this array. For [1,[2,3]] the inner array moves nodes 1 and 2 to the tape and becomes node
    // 3; the outer one then moves nodes 0 and 3, which now lie side by side.
    bool end_array() {
        const Open array = close();
        const auto start = openItems_.begin() + static_cast<std::ptrdiff_t>(array.start);
        const std::size_t first = tape_.items_.size();
        tape_.items_.insert(tape_.items_.end(), start, openItems_.end());
        openItems_.erase(start, openItems_.end());
        return stretch(Kind::array, first, tape_.items_.size() - first);
    }

    bool start_object(std::size_t /*elements*/) {
        open_.push_back({.kind = Kind::object, .start = openMembers_.size()});
        return true;
    }
    // The key waits in the open object until its value ends, since that value may be an object
    // with keys of its own.
    bool key(std::string& key) {
        open_.back().key = {.keyFirst = stored(key), .keyLength = key.size()};
        return true;
    }
    bool end_object() {
        const Open object = close();
        const auto start = openMembers_.begin() + static_cast<std::ptrdiff_t>(object.start);
        // The sort must be stable: repeated keys keep their order in the text, and
        // `JsonTape::member` takes the last of them, so {"a":1,"a":2} gives 2.
        std::stable_sort(start, openMembers_.end(), [&](const JsonTape::Member& left, const JsonTape::Member& right) {
            return tape_.key(left) < tape_.key(right);
        });
        const std::size_t first = tape_.members_.size();
        tape_.members_.insert(tape_.members_.end(), start, openMembers_.end());
        openMembers_.erase(start, openMembers_.end());
        return stretch(Kind::object, first, tape_.members_.size() - first);
    }

    static bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                            const nlohmann::detail::exception& /*error*/) {
        return false;
    }

    JsonTape finished() && { return std::move(tape_); }

private:
    struct Open {
        Kind kind;
        std::size_t start;  ///< Of its items or members on the stack.
        JsonTape::Member key{};
    };

    // Gives an offset, not a pointer, since the characters may move as the string grows.
    std::size_t stored(const std::string& text) {
        const std::size_t first = tape_.characters_.size();
        tape_.characters_ += text;
        return first;
    }

    bool scalar(Kind kind, std::uint64_t value) { return add({.scalar = value, .kind = kind}); }

    /// A stretch too long for a node ends the parse, as text that is not JSON would.
    bool stretch(Kind kind, std::size_t first, std::size_t count) {
        if (count > JsonNode::kLongestStretch) return false;
        return add({.first = first, .kind = kind, .count = count});
    }

    // Must run before the closed value is added, so that `add` finds the enclosing array or object
    // on top.
    Open close() {
        const Open closing = open_.back();
        open_.pop_back();
        return closing;
    }

    /// A value that has ended becomes an item or a member of the one that holds it.
    bool add(const JsonTape::Node& node) {
        const std::size_t index = tape_.nodes_.size();
        tape_.nodes_.push_back(node);
        // With nothing open around it, this is the outermost value and the last node, where
        // `JsonTape::root` looks.
        if (open_.empty()) return true;
        if (open_.back().kind == Kind::array) {
            openItems_.push_back(index);
        } else {
            JsonTape::Member member = open_.back().key;
            member.value = index;
            openMembers_.push_back(member);
        }
        return true;
    }

    JsonTape tape_;
    std::vector<Open> open_;
    std::vector<std::size_t> openItems_;
    std::vector<JsonTape::Member> openMembers_;
};

namespace {

// All or nothing: [{},1] gives nothing when objects are wanted, while an empty array gives an
// empty list.
std::optional<std::vector<JsonValue>> itemsOfKind(const JsonTape* tape, std::size_t array, Kind kind) {
    if (tape == nullptr || tape->node(array).kind != Kind::array) return std::nullopt;
    const JsonTape::Node& node = tape->node(array);
    std::vector<JsonValue> items;
    items.reserve(node.count);
    for (std::size_t index = 0; index < node.count; ++index) {
        const std::size_t item = tape->item(node, index);
        if (tape->node(item).kind != kind) return std::nullopt;
        items.emplace_back(*tape, item);
    }
    return items;
}

}  // namespace

// A missing value gives a missing member, so lookups can be chained without a check at each step.
JsonValue JsonValue::member(std::string_view key) const {
    if (tape_ == nullptr || tape_->node(node_).kind != Kind::object) return {};
    const std::optional<std::size_t> found = tape_->member(tape_->node(node_), key);
    return found ? JsonValue(*tape_, *found) : JsonValue();
}

std::optional<std::vector<JsonValue>> JsonValue::objects() const {
    return itemsOfKind(tape_, node_, Kind::object);
}

std::optional<std::vector<JsonValue>> JsonValue::rows() const {
    return itemsOfKind(tape_, node_, Kind::array);
}

std::optional<bool> JsonValue::flag() const {
    const std::optional<double> value = number();
    // An empty optional differs from both numbers, so a value without a number leaves here too, as
    // 0.5 does.
    if (value != 0.0 && value != 1.0) return std::nullopt;
    return value == 1.0;
}

JsonDocument::JsonDocument(std::string_view text) {
    TapeBuilder builder;
    // Strict parsing also rejects text after the value, such as "1 2"; the half-built tape is then
    // dropped with the builder.
    if (Json::sax_parse(text, &builder, Json::input_format_t::json, /*strict=*/true, /*ignore_comments=*/false)) {
        tape_ = std::make_shared<const JsonTape>(std::move(builder).finished());
    }
}

JsonDocument JsonDocument::fromFile(const std::string& path) {
    return JsonDocument(readText(path).value_or(""));
}

JsonValue JsonDocument::root() const {
    return tape_ ? JsonValue(*tape_, tape_->root()) : JsonValue();
}

}  // namespace rilvo::platform
