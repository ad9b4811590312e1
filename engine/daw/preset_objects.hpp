// The objects that a Logical Editor preset is made of, and their numbering.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rilvo {

/// The ID of the first object of every document; the others count up from it in the order they are made. From here
/// on every ID has nine digits, and the golden files hold them as they are.
inline constexpr std::int64_t kFirstObjectID = 100'000'001;

// The numbers of these enumerations are the file format's.
enum class LEToken { open = 101, close = 102, both = 103, either = 104 };
enum class LEComparison { equal = 200, atLeast = 203, atMost = 205 };
enum class LEFunction { add = 304, subtract = 306, round = 309, set = 312 };

/// The forms of an operand.
enum class LEValue { time, timeDifference, grid, velocity, pitch, domainType };

/// A property of a note as a filter tests it.
struct LETested {
    std::string_view className;
    LEValue kind;
};

/// A property of a note as an action changes it.
struct LEChanged {
    std::string_view className;
    std::int64_t type;
    LEValue amountKind;  ///< Of what is added or subtracted.
    LEValue valueKind;   ///< Of what is set.
};

/// Writes one document into one buffer. Objects are numbered as they are written, and the whole filter is written
/// before any action.
class LEGen {
public:
    explicit LEGen(std::size_t expectedBytes = 0);

    void tok(LEToken token);
    /// The condition that the event is a note.
    void fTypeNote();
    void condition(const LETested& property, LEComparison comparison, std::int64_t value);

    void action(const LEChanged& property, LEFunction function, std::int64_t value);

    std::string document() &&;

private:
    std::int64_t idAfterOperands(LEValue first) const;
    void operands(LEValue first, std::int64_t value, LEValue second);
    void operand(std::string_view name, LEValue kind, std::int64_t value);
    std::string defineDomain(std::size_t indent);

    std::string text_;  ///< The document so far: the header, the filter, then the actions.
    /// Where the actions begin. They stand before the filter in the file, but are numbered after it, so they move
    /// there once the document is complete.
    std::size_t actionsBegin_ = std::string::npos;
    std::int64_t nextID_ = kFirstObjectID;

    /// The domain of a time and of a time difference, once the first domain has defined the tracks that they name.
    struct DomainReferences {
        std::string inTime;
        std::string inTimeDifference;
    };
    std::optional<DomainReferences> references_;
};

}  // namespace rilvo
