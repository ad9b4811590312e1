// Public. Reads the event list of a Logic Pro region, copied as text: one event per line, columns between tabs.
//
// The readers are lenient: a line that does not have the expected shape is skipped, never reported. Lines may end in
// a line feed or in a carriage return and a line feed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rilvo {

/// Four numbers of one column. As a position: bar, beat, division, tick, each counted from 1. As a length: bars,
/// beats, divisions, ticks. `LogicTimeMap` turns them into ticks.
using LogicQuad = std::array<std::int64_t, 4>;

/// "[1, 1, 1, 1]".
std::string logicQuadText(const LogicQuad& quad);

/// One note line of the event list, its numbers as written.
struct LogicTextNote {
    LogicQuad pos;
    LogicQuad len;
    std::int64_t channel;  ///< Counted from 1; not range-tested.
    std::int64_t pitch;    ///< MIDI note number, 0 to 127, read from a note name with C3 = 60.
    std::int64_t vel;      ///< Not range-tested.
    std::int64_t relVel;   ///< Release velocity; 64 when the text gives none.

    /// The note without its release velocity: "[1, 1, 1, 1]|[0, 1, 0, 0]|1|60|100".
    std::string key() const;

    bool operator==(const LogicTextNote&) const = default;
};

/// One region line of the event list.
struct LogicRegionLine {
    LogicQuad pos;
    std::string name;  ///< Several name columns are joined by single spaces.
    std::int64_t track;
    LogicQuad len;

    bool operator==(const LogicRegionLine&) const = default;
};

namespace LogicText {

/// The note lines, in text order. A following line that holds "Rel Vel" gives the release velocity and is consumed.
std::vector<LogicTextNote> notes(std::string_view text);

/// The lines that hold neither a note nor a release velocity and read as position, name, track and length.
std::vector<LogicRegionLine> regions(std::string_view text);

/// A note name such as "C3" (60), "c#3", "Bb-1" or "H3" (71); nothing for one that names no MIDI pitch.
std::optional<std::int64_t> pitch(std::string_view name);

}  // namespace LogicText
}  // namespace rilvo
