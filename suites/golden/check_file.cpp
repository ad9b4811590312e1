/*
 * Turns parsed JSON into typed cases, and accepts or refuses the file as a whole. One reader
 * serves all cases: its helpers replace what they cannot use with a default and go on, while one
 * shared flag records whether a value broke a rule. The flag is looked at once, after the last
 * case, and only then are the cases handed out.
 */
#include "suites/golden/check_file.hpp"

#include <span>
#include <string_view>
#include <tuple>

#include "engine/model/grouping.hpp"
#include "engine/model/limits.hpp"

namespace rilvo::suites {
namespace {

using platform::JsonValue;

// The numbers that a row holds at least: [beat, bpm], [beat, num, den] and [index, start, length].
constexpr std::size_t kTempoColumns = 2;
constexpr std::size_t kSignatureColumns = 3;
constexpr std::size_t kTargetColumns = std::tuple_size_v<TargetRow>;

/// Reads on past a bad value, and remembers that it met one.
class CaseReader {
public:
    // An unknown or missing mode becomes `starts` and does not refuse the file. Without a number
    // under "steps" the case has no step count to compare.
    CheckCase read(std::size_t number, JsonValue entry, std::span<const JsonValue> notes) {
        const JsonValue steps = entry.member("steps");
        return {.number = number,
                .notes = mapped(notes, [&](JsonValue object) { return note(object); }),
                .tempo = mapped(rows(entry.member("tempo"), kTempoColumns), [&](JsonValue row) { return tempo(row); }),
                .timesig = mapped(rows(entry.member("timesig"), kSignatureColumns),
                                  [&](JsonValue row) { return signature(row); }),
                .mode = rvModeFromText(entry.member("mode").text().value_or("")).value_or(RVMode::starts),
                .targets =
                    mapped(rows(entry.member("targets"), kTargetColumns), [&](JsonValue row) { return target(row); }),
                .steps = steps.number() ? std::optional(integer(steps)) : std::nullopt};
    }

    bool sound() const { return sound_; }

private:
    RVNote note(JsonValue object) {
        return {.pos = integer(object.member("pos")),
                .len = integer(object.member("len")),
                .pitch = integer(object.member("pitch")),
                .vel = integer(object.member("vel")),
                .sel = object.member("sel").flag().value_or(false),
                .track = integer(object.member("track"))};
    }

    RVTempo tempo(JsonValue row) {
        const double bpm = row.item(1).number().value_or(0.0);
        require(kTempoLimit.admits(bpm));
        return {.beat = beat(row.item(0)), .bpm = bpm};
    }

    RVTimeSig signature(JsonValue row) {
        return {.beat = beat(row.item(0)),
                .num = integer(row.item(1), kSignatureLimit),
                .den = integer(row.item(2), kSignatureLimit)};
    }

    TargetRow target(JsonValue row) { return {integer(row.item(0)), integer(row.item(1)), integer(row.item(2))}; }

    /// Anything but a list of rows is an empty list.
    std::vector<JsonValue> rows(JsonValue list, std::size_t width) {
        // A missing list is empty and breaks no rule. In a list of rows each column has to be a
        // number, even past the required width: a tempo row [0, 120, "x"] refuses the file.
        std::vector<JsonValue> found = list.rows().value_or(std::vector<JsonValue>{});
        for (const JsonValue row : found) {
            require(row.size() >= width);
            for (std::size_t column = 0; column < row.size(); ++column) require(row.item(column).number().has_value());
        }
        return found;
    }

    /// Anything but a number is 0.
    std::int64_t integer(JsonValue value, Limit limit = kValueLimit) {
        const std::optional<std::int64_t> whole = value.integer();
        // A whole number must lie within the limit. Otherwise the rule holds only if the value is
        // no number at all: text reads as 0, while a number that gives no integer refuses the
        // file.
        require(whole ? limit.admits(*whole) : !value.number());
        return whole.value_or(0);
    }

    double beat(JsonValue value) {
        const double beats = value.number().value_or(0.0);
        // The limit is applied to ticks, so the beat is converted before the test.
        require(kValueLimit.admits(beats * rvPPQ));
        return beats;
    }

    // Once false, the flag stays false, whatever later values bring.
    void require(bool holds) { sound_ = sound_ && holds; }

    bool sound_ = true;
};

}  // namespace

std::optional<std::vector<CheckCase>> readCheckCases(JsonValue root) {
    const std::optional<std::vector<JsonValue>> entries = root.member("cases").objects();
    if (!entries) return std::nullopt;
    CaseReader reader;
    std::vector<CheckCase> cases;
    for (std::size_t number = 0; number < entries->size(); ++number) {
        const JsonValue entry = (*entries)[number];
        // A case without a list of notes is not read any further, so a bad value elsewhere in it
        // does not refuse the file.
        if (const auto notes = entry.member("notes").objects()) cases.push_back(reader.read(number, entry, *notes));
    }
    if (!reader.sound()) return std::nullopt;
    return cases;
}

}  // namespace rilvo::suites
