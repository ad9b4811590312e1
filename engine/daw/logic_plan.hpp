// Public. Corrects the notes of a Logic Pro region: event-list notes in, replacement notes and the end state out.
//
// The notes travel at 960 ticks per quarter note, counted from the start of the map's origin bar; the whole correction
// runs at the engine's 480, and only the values that it changes are rebuilt from its answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/daw/logic_text.hpp"
#include "engine/daw/logic_time_map.hpp"
#include "engine/model/note.hpp"
#include "engine/model/result.hpp"
#include "engine/shaping/direct.hpp"

namespace rilvo {

/// A note in ticks at 960 per quarter note.
struct LogicNoteTicks {
    Tick pos;
    Tick len;
    std::int64_t channel;
    std::int64_t pitch;
    std::int64_t vel;
    std::int64_t relVel;  ///< Release velocity.

    /// "pos|len|channel|pitch|vel": two notes with equal keys differ at most in their release velocity.
    std::string key() const;

    bool operator==(const LogicNoteTicks&) const = default;
};

class LogicPlan {
public:
    enum class Problem {
        position,             ///< A note has no tick in the map.
        overlapsRegionStart,  ///< A note of the helper file starts before its region.
    };

    /// One note of the plan.
    struct Note {
        LogicTextNote text;    ///< As the event list gave it.
        bool selected;         ///< A selected note may change; a context note only informs the engine.
        LogicNoteTicks ticks;  ///< Where the map puts it.
    };

    struct Outcome {
        RVDirectResult result;                     ///< As the whole correction gave it.
        std::vector<std::size_t> changed;          ///< The selected notes that change, ascending.
        std::vector<LogicNoteTicks> replacements;  ///< The new form of each changed note.
        std::vector<LogicNoteTicks> expected;      ///< Every note after the change.
    };

    /// The selected notes, which may change, followed by the context notes, which only inform the engine. Fails with
    /// `position` when a note's position or length has no tick in the map, or the region start has none.
    static Result<LogicPlan, Problem> make(std::span<const LogicTextNote> selected,
                                           std::span<const LogicTextNote> context, LogicTimeMap map);

    /// Nothing when the note's position or length has no tick in the map.
    static std::optional<LogicNoteTicks> toTicks(const LogicTextNote& note, const LogicTimeMap& map);

    const LogicTimeMap& map() const { return map_; }
    /// The selected notes, then the context notes, each group in its given order.
    const std::vector<Note>& notes() const { return notes_; }
    /// The ticks of every note, in order: the end state when nothing changes.
    std::vector<LogicNoteTicks> ticks() const;

    /// The notes for the engine, halved to its 480 ticks per quarter note, on track 0.
    std::vector<RVNote> coreNotes() const;

    Outcome compute(const RVDirectSettings& settings) const;

    /// A Standard MIDI File at 960 ticks per quarter note with `notes` on one track, after a controller 119 event.
    /// Positions count from the start of bar 1, as `regionStartAbsolute` does. Fails with `overlapsRegionStart` for
    /// the first note that starts before the region, and with `position` for a note that the file cannot hold: a pitch
    /// outside 0 to 127, or a gap that a delta time cannot span.
    Result<std::vector<std::uint8_t>, Problem> helperFile(std::span<const LogicNoteTicks> notes) const;

private:
    LogicPlan(LogicTimeMap map, std::vector<Note> notes) : map_(std::move(map)), notes_(std::move(notes)) {}

    LogicTimeMap map_;
    std::vector<Note> notes_;
};

/// What to tell the musician.
std::string_view logicProblemText(LogicPlan::Problem problem);

/// The same texts, each as often, in any order: for the keys of two lists of notes.
bool rvSameNotes(std::span<const std::string> left, std::span<const std::string> right);

}  // namespace rilvo

/// Equal notes hash alike, release velocity included, so that notes can be kept in a hashed set.
template <>
struct std::hash<rilvo::LogicNoteTicks> {
    std::size_t operator()(const rilvo::LogicNoteTicks& note) const {
        return std::hash<std::string>{}(note.key() + "|" + std::to_string(note.relVel));
    }
};
