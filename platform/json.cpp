#include "platform/json.hpp"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/files.hpp"

namespace rilvo::platform {
namespace {

using Json = nlohmann::json;

std::optional<std::vector<JsonValue>> itemsOfType(const Json* array, Json::value_t type) {
    if (array == nullptr || !array->is_array()) return std::nullopt;
    std::vector<JsonValue> items;
    items.reserve(array->size());
    for (const Json& item : *array) {
        if (item.type() != type) return std::nullopt;
        items.emplace_back(item);
    }
    return items;
}

}  // namespace

JsonValue JsonValue::member(std::string_view key) const {
    if (value_ == nullptr) return {};
    const auto found = value_->find(std::string(key));
    return found == value_->end() ? JsonValue() : JsonValue(*found);
}

JsonValue JsonValue::item(std::size_t index) const {
    return index < size() ? JsonValue((*value_)[index]) : JsonValue();
}

std::size_t JsonValue::size() const {
    return value_ != nullptr && value_->is_array() ? value_->size() : 0;
}

std::optional<std::vector<JsonValue>> JsonValue::objects() const {
    return itemsOfType(value_, Json::value_t::object);
}

std::optional<std::vector<JsonValue>> JsonValue::rows() const {
    return itemsOfType(value_, Json::value_t::array);
}

std::optional<std::string_view> JsonValue::text() const {
    if (value_ == nullptr || !value_->is_string()) return std::nullopt;
    return value_->get_ref<const std::string&>();
}

bool JsonValue::isNumber() const {
    return value_ != nullptr && value_->is_number();
}

std::optional<double> JsonValue::number() const {
    if (value_ == nullptr) return std::nullopt;
    if (value_->is_boolean()) return value_->get<bool>() ? 1.0 : 0.0;
    if (value_->is_number()) return value_->get<double>();
    return std::nullopt;
}

std::optional<std::int64_t> JsonValue::integer() const {
    if (value_ != nullptr && value_->is_number_integer()) {
        constexpr std::uint64_t kLargest = std::numeric_limits<std::int64_t>::max();
        if (value_->is_number_unsigned() && value_->get<std::uint64_t>() > kLargest) return std::nullopt;
        return value_->get<std::int64_t>();
    }
    const std::optional<double> value = number();
    if (!value || std::abs(*value) >= 0x1p63) return std::nullopt;
    return static_cast<std::int64_t>(*value);
}

std::optional<bool> JsonValue::flag() const {
    const std::optional<double> value = number();
    if (value != 0.0 && value != 1.0) return std::nullopt;
    return value == 1.0;
}

JsonDocument::JsonDocument(std::string_view text)
    : root_(std::make_shared<const Json>(Json::parse(text, /*cb=*/nullptr, /*allow_exceptions=*/false))) {}

JsonDocument JsonDocument::fromFile(const std::string& path) {
    return JsonDocument(readText(path).value_or(""));
}

}  // namespace rilvo::platform
