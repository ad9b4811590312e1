/*
 * Turns the parsed JSON document into a list of cases, or into one refusal that names the first
 * fault. Each entry gets its own reader, whose converters for notes, tempo, meters and settings
 * share the same few number readers. A value of an unexpected form becomes a default, while one
 * that does not fit or passes a limit is recorded as the fault. The converters still return a
 * value after a fault, so the fault must be asked for after reading and before the case is used.
 */
#include "cli/enginecalc_cases.hpp"

#include <cmath>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "engine/model/decimal.hpp"
#include "engine/model/limits.hpp"
#include "engine/model/time_base.hpp"
#include "platform/number_text.hpp"

namespace rilvo::cli {
namespace {

using platform::JsonValue;

/// Where each value stands in a note row. The fourth item is not read.
enum class NoteItem : std::size_t { id, track, pitch, unused, pos, len, vel, sel, count };
// `count` stands last in the enum, so it equals the number of places before it, 8. This is the
// least length of a note row; items beyond it are ignored.
constexpr std::size_t kNoteItems = static_cast<std::size_t>(NoteItem::count);
constexpr std::size_t kTempoItems = 2;
constexpr std::size_t kSignatureItems = 3;

/// Reads one case. The first value that the engine cannot be given is remembered, with its place, and refuses the file.
class CaseReader {
public:
    CaseReader(std::size_t number, JsonValue entry) : entry_(entry), label_(fmt::format("case {}", number)) {}

    CalcCase read() {
        CalcCase calcCase{.name = std::string(entry_.member("name").text().value_or(""))};
        // The identifier is pushed in the same call that yields the note, which keeps `ids` and
        // `notes` parallel.
        calcCase.notes = rowsOf(entry_.member("notes"), "notes", kNoteItems, [&](JsonValue row) {
            calcCase.ids.push_back(integer(item(row, NoteItem::id), "id"));
            return note(row);
        });
        calcCase.tempo =
            rowsOf(entry_.member("tempo"), "tempo", kTempoItems, [&](JsonValue row) { return tempo(row); });
        calcCase.timesig =
            rowsOf(entry_.member("timesig"), "timesig", kSignatureItems, [&](JsonValue row) { return signature(row); });
        // Settings have no rows. Without this reset, a fault in them would be reported at the last
        // row read before, such as "timesig row 3".
        where_ = {.list = "settings"};
        calcCase.settings = settings(entry_.member("settings"));
        return calcCase;
    }

    const std::optional<std::string>& fault() const { return fault_; }

private:
    /// A list of anything but rows is no list. Reading stops at the first fault.
    template <class Convert, class Row = std::invoke_result_t<Convert, JsonValue>>
    std::vector<Row> rowsOf(JsonValue list, std::string_view listName, std::size_t width, Convert convert) {
        const std::vector<JsonValue> rows = list.rows().value_or(std::vector<JsonValue>{});
        std::vector<Row> read;
        read.reserve(rows.size());
        // The fault is tested between rows, so the rest of a faulty row is still converted. After
        // a fault in the notes, the tempo and meter lists convert no row at all.
        for (std::size_t row = 0; row < rows.size() && !fault_; ++row) {
            where_ = {.list = listName, .row = row};
            // The width is checked before converting, so the converters never ask for an item past
            // the end. A note row of 7 items is refused with "7 items where 8 are needed".
            if (rows[row].size() < width) {
                refuse(fmt::format("{} items where {} are needed", rows[row].size(), width));
            } else {
                read.push_back(convert(rows[row]));
            }
        }
        return read;
    }

    static JsonValue item(JsonValue row, NoteItem which) { return row.item(static_cast<std::size_t>(which)); }

    // The members are read in the order written here: when both `pos` and `pitch` are out of
    // range, the fault names `pos`. `sel` has no limit, and any whole value but 0 selects the
    // note.
    RVNote note(JsonValue row) {
        return {.pos = integer(item(row, NoteItem::pos), "pos", kValueLimit),
                .len = integer(item(row, NoteItem::len), "len", kValueLimit),
                .pitch = integer(item(row, NoteItem::pitch), "pitch", kValueLimit),
                .vel = integer(item(row, NoteItem::vel), "vel", kValueLimit),
                .sel = integer(item(row, NoteItem::sel), "sel") != 0,
                .track = integer(item(row, NoteItem::track), "track", kValueLimit)};
    }

    RVTempo tempo(JsonValue row) { return {.beat = beat(row.item(0)), .bpm = bpm(row.item(1))}; }

    RVTimeSig signature(JsonValue row) {
        return {.beat = beat(row.item(0)),
                .num = integer(row.item(1), "num", kSignatureLimit),
                .den = integer(row.item(2), "den", kSignatureLimit)};
    }

    // An unknown mode reads as `starts`. The three integers carry no limit here, so a number among
    // them is refused only when it does not fit 64 bits.
    RVDirectSettings settings(JsonValue object) {
        return {.mode = rvModeFromText(object.member("mode").text().value_or("")).value_or(RVMode::starts),
                .strength = integer(object.member("strength"), "strength"),
                .humanize = integer(object.member("humanize"), "humanize"),
                .velocity = integer(object.member("velocity"), "velocity"),
                .legatoKeep = object.member("legato").flag().value_or(true)};
    }

    double beat(JsonValue tick) { return toBeats(integer(tick, "tick", kValueLimit)); }

    /// A string that spells a number, else a number, else 120.
    double bpm(JsonValue value) {
        const std::optional<std::string_view> text = value.text();
        const std::optional<double> spelled = text ? platform::parseDouble(*text) : std::nullopt;
        const double bpm = spelled ? *spelled : value.number().value_or(kDefaultBpm);
        // Tested first, so that an infinity or a NaN is never held against the limit and gets its
        // own message.
        if (!std::isfinite(bpm)) {
            refuse(fmt::format("bpm {} is not a finite number", bpm));
        } else if (!kTempoLimit.admits(bpm)) {
            refuse(fmt::format("bpm {} is beyond ±{}", bpm, kTempoLimit.bound));
        }
        return bpm;
    }

    /// A number or a boolean, its fraction cut off; or a string of decimal digits with an optional sign; else 0.
    std::int64_t integer(JsonValue value, std::string_view field, std::optional<Limit> limit = std::nullopt) {
        std::int64_t whole = 0;
        if (const std::optional<std::string_view> text = value.text()) {
            whole = parseInteger(*text).value_or(0);
        } else if (const std::optional<double> number = value.number()) {
            const std::optional<std::int64_t> fitting = value.integer();
            if (!fitting) {
                refuse(fmt::format("{} {} does not fit 64 bits", field, *number));
                // This 0 only lets the reading go on; the recorded fault keeps the case from being
                // returned.
                return 0;
            }
            whole = *fitting;
        }
        // The limit applies to the whole number, after any fraction is cut off.
        if (limit && !limit->admits(whole)) refuse(fmt::format("{} {} is beyond ±{}", field, whole, limit->bound));
        return whole;
    }

    // Keeps the first fault only, since later values of the same row and the settings are still
    // read after it.
    void refuse(std::string_view what) {
        if (!fault_) fault_ = fmt::format("{}, {}: {}", label_, where_.text(), what);
    }

    JsonValue entry_;
    std::string label_;  ///< "case 2", counted from 0 as in the file.
    /// "notes row 5", spelled only for a fault.
    struct Where {
        // Views the string literals that `read` passes, so it stays valid as long as the reader.
        std::string_view list;
        std::optional<std::size_t> row;
        std::string text() const { return row ? fmt::format("{} row {}", list, *row) : std::string(list); }
    };
    Where where_;
    std::optional<std::string> fault_;
};

}  // namespace

Result<std::vector<CalcCase>, CalcRefusal> readCalcCases(JsonValue root) {
    const std::optional<std::vector<JsonValue>> entries = root.member("cases").objects();
    if (!entries) return CalcRefusal{};
    std::vector<CalcCase> cases;
    cases.reserve(entries->size());
    for (std::size_t number = 0; number < entries->size(); ++number) {
        CaseReader reader(number, (*entries)[number]);
        CalcCase calcCase = reader.read();
        // One faulty case refuses the whole file, and the cases read before it are dropped.
        if (reader.fault()) return CalcRefusal{*reader.fault()};
        cases.push_back(std::move(calcCase));
    }
    return cases;
}

}  // namespace rilvo::cli
