#include "engine/daw/preset_objects.hpp"

#include <array>
#include <charconv>
#include <limits>
#include <utility>

#include "engine/daw/preset_templates.hpp"
#include "engine/model/note.hpp"

namespace rilvo {
namespace {

/// The largest grid that the value object of a round action admits: the format declares 2^27 - 1 there, not the
/// 32-bit maximum of the note-type condition.
constexpr std::int64_t kLargestGrid = (1 << 27) - 1;
constexpr std::int64_t kNoteConditionObjects = 3;  ///< The condition, its type value and its number value.
constexpr std::int64_t kDomainObjects = 4;         ///< The tempo track, the signature track, and the event of each.
/// The spaces before the later lines of a domain, as deep as it sits in a time value and in a time difference value.
constexpr std::size_t kTimeDomainIndent = 15;
constexpr std::size_t kTimeDifferenceDomainIndent = 18;

void appendField(std::string& text, std::string_view field) {
    text += field;
}

void appendField(std::string& text, std::int64_t field) {
    std::array<char, std::numeric_limits<std::int64_t>::digits10 + 2> digits{};
    const char* const end = std::to_chars(digits.data(), digits.data() + digits.size(), field).ptr;
    text.append(digits.data(), static_cast<std::size_t>(end - digits.data()));
}

/// Appends `pattern` up to its next `{}`, and returns what follows that.
std::string_view appendUpToField(std::string& text, std::string_view pattern) {
    const std::size_t field = pattern.find('{');
    text += pattern.substr(0, field);
    return pattern.substr(field + 2);
}

/// Appends `pattern` with a field in place of each `{}`.
template <class... Fields>
void fill(std::string& text, std::string_view pattern, const Fields&... fields) {
    ((pattern = appendUpToField(text, pattern), appendField(text, fields)), ...);
    text += pattern;
}

/// `pattern` filled in, with every line but the first indented.
template <class... Fields>
std::string indented(std::size_t indent, std::string_view pattern, const Fields&... fields) {
    std::string flush;
    fill(flush, pattern, fields...);
    std::string text;
    std::string_view rest = flush;
    for (std::size_t end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
        text.append(rest.substr(0, end + 1)).append(indent, ' ');
        rest.remove_prefix(end + 1);
    }
    return text += rest;
}

template <class Enumeration>
std::int64_t codeOf(Enumeration value) {
    return static_cast<std::int64_t>(value);
}

bool hasDomain(LEValue kind) {
    return kind == LEValue::time || kind == LEValue::timeDifference;
}

}  // namespace

LEGen::LEGen(std::size_t expectedBytes) {
    text_.reserve(expectedBytes);
    text_.append(kLEHeader).append(kLESeparator);
}

void LEGen::tok(LEToken token) {
    fill(text_, kLEToken, nextID_++, codeOf(token));
}

void LEGen::fTypeNote() {
    fill(text_, kLEIsNoteCondition, nextID_, nextID_ + 1, nextID_ + 2);
    nextID_ += kNoteConditionObjects;
}

void LEGen::condition(const LETested& property, LEComparison comparison, std::int64_t value) {
    fill(text_, kLEConditionOpening, property.className, idAfterOperands(property.kind), codeOf(comparison));
    operands(property.kind, value, property.kind);
}

void LEGen::action(const LEChanged& property, LEFunction function, std::int64_t value) {
    LEValue kind = property.amountKind;
    if (function == LEFunction::set) kind = property.valueKind;
    if (function == LEFunction::round) kind = LEValue::grid;
    if (actionsBegin_ == std::string::npos) actionsBegin_ = text_.size();
    fill(text_, kLEActionOpening, property.className, idAfterOperands(kind), codeOf(function), property.type);
    operands(kind, value, hasDomain(kind) ? LEValue::domainType : kind);
}

std::string LEGen::document() && {
    if (actionsBegin_ != std::string::npos) {
        // The actions move before the filter: copied to their place, then cut from the end.
        const std::size_t completeSize = text_.size();
        text_.insert(kLEHeader.size(), text_, actionsBegin_, completeSize - actionsBegin_);
        text_.resize(completeSize);
    }
    return std::move(text_.append(kLETrailer));
}

/// A condition or an action names its ID before its two operands, but takes it after them.
std::int64_t LEGen::idAfterOperands(LEValue first) const {
    return nextID_ + 2 + (hasDomain(first) && !references_ ? kDomainObjects : 0);
}

void LEGen::operands(LEValue first, std::int64_t value, LEValue second) {
    operand("Value1", first, value);
    operand("Value2", second, 0);
    text_ += kLEClosing;
    ++nextID_;
}

void LEGen::operand(std::string_view name, LEValue kind, std::int64_t value) {
    const std::int64_t id = nextID_++;
    std::string definition;
    if (hasDomain(kind) && !references_) {
        definition = defineDomain(kind == LEValue::time ? kTimeDomainIndent : kTimeDifferenceDomainIndent);
    }
    const auto firstDomain = [&](const std::string& reference) -> std::string_view {
        return definition.empty() ? reference : definition;
    };
    switch (kind) {
        case LEValue::time: fill(text_, kLETimeValue, name, id, value, firstDomain(references_->inTime)); break;
        case LEValue::timeDifference: {
            const std::string& reference = references_->inTimeDifference;
            fill(text_, kLETimeDifferenceValue, name, id, firstDomain(reference), value, reference, value);
            break;
        }
        case LEValue::grid: fill(text_, kLEUnsignedValue, name, id, kLargestGrid, value); break;
        case LEValue::velocity: fill(text_, kLEUnsignedValue, name, id, kMaxVelocity, value); break;
        case LEValue::pitch: fill(text_, kLENoteValue, name, id, value); break;
        case LEValue::domainType: fill(text_, kLEDomainTypeValue, name, id); break;
    }
}

std::string LEGen::defineDomain(std::size_t indent) {
    const std::int64_t tempoID = nextID_;
    const std::int64_t sigID = nextID_ + 1;
    const std::int64_t tempoEventID = nextID_ + 2;
    const std::int64_t sigEventID = nextID_ + 3;
    nextID_ += kDomainObjects;
    references_ = {.inTime = indented(kTimeDomainIndent, kLEDomainReference, tempoID, sigID),
                   .inTimeDifference = indented(kTimeDifferenceDomainIndent, kLEDomainReference, tempoID, sigID)};
    return indented(indent, kLEDomainDefinition, tempoID, tempoEventID, sigID, sigEventID);
}

}  // namespace rilvo
