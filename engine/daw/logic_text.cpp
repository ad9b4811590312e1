#include "engine/daw/logic_text.hpp"

#include <algorithm>
#include <cstddef>
#include <span>

#include "engine/model/decimal.hpp"
#include "engine/model/limits.hpp"
#include "engine/model/note.hpp"
#include "engine/model/text.hpp"

namespace rilvo {
namespace {

/// Where the list shows no release velocity, a note takes the one that MIDI gives a note-off without its own.
constexpr std::int64_t kDefaultReleaseVelocity = 64;
constexpr std::int64_t kSemitonesPerOctave = 12;
constexpr std::int64_t kOctaveOfPitchZero = -2;  ///< C-2 is MIDI note 0, so C3 is 60.

constexpr std::string_view kNoteColumn = "Note";
/// A note line holds, from the word Note on: the word, the channel, the pitch, the velocity and the length.
constexpr std::size_t kNoteColumnsFromWord = 5;
/// A region line holds at least its position, its name, its track and its length.
constexpr std::size_t kFewestRegionColumns = 4;
constexpr std::string_view kReleaseLine = "Rel Vel";
/// How a note line looks to the region reader: a column that holds the word Note after a space.
constexpr std::string_view kNoteLineMark = "\t Note\t";

struct NoteLetter {
    char letter;
    std::int64_t pitchClass;
};

/// H is the German name of B.
constexpr NoteLetter kNames[] = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}, {'H', 11}};

struct Accidental {
    std::string_view sign;
    std::int64_t semitones;
};

constexpr Accidental kAccidentals[] = {{"#", 1}, {"\u266F", 1}, {"b", -1}, {"\u266D", -1}};

/// The columns of a line, each without the spaces and tabs around it; empty columns stay.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> pieces = split(line, '\t');
    for (std::string_view& piece : pieces) piece = trimSpaces(piece);
    return pieces;
}

std::vector<std::string_view> nonEmpty(std::span<const std::string_view> columns) {
    std::vector<std::string_view> kept;
    for (const std::string_view column : columns) {
        if (!column.empty()) kept.push_back(column);
    }
    return kept;
}

/// Exactly four numbers among the words of the column; words that are no number are passed over.
std::optional<LogicQuad> quad(std::string_view field) {
    LogicQuad numbers{};
    std::size_t count = 0;
    for (const std::string_view word : split(field, ' ')) {
        const std::optional<std::int64_t> number = parseInteger(word);
        if (!number) continue;
        if (count == numbers.size()) return std::nullopt;
        numbers[count++] = *number;
    }
    if (count != numbers.size()) return std::nullopt;
    return numbers;
}

std::optional<std::int64_t> pitchClassOf(char letter) {
    if ('a' <= letter && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    for (const NoteLetter& name : kNames) {
        if (name.letter == letter) return name.pitchClass;
    }
    return std::nullopt;
}

/// Removes the accidentals at the start of `text` and gives the semitones that they add up to.
std::int64_t takeAccidentals(std::string_view& text) {
    std::int64_t semitones = 0;
    for (bool found = true; found;) {
        found = false;
        for (const Accidental& accidental : kAccidentals) {
            if (!text.starts_with(accidental.sign)) continue;
            text.remove_prefix(accidental.sign.size());
            semitones += accidental.semitones;
            found = true;
        }
    }
    return semitones;
}

std::optional<LogicTextNote> noteOf(std::span<const std::string_view> columns) {
    const auto word = std::find(columns.begin(), columns.end(), kNoteColumn);
    const auto at = static_cast<std::size_t>(word - columns.begin());
    if (word == columns.end() || at == 0 || columns.size() < at + kNoteColumnsFromWord) return std::nullopt;
    const std::optional<LogicQuad> pos = quad(columns[at - 1]);
    const std::optional<std::int64_t> channel = parseInteger(columns[at + 1]);
    const std::optional<std::int64_t> pitch = LogicText::pitch(columns[at + 2]);
    const std::optional<std::int64_t> vel = parseInteger(columns[at + 3]);
    const std::optional<LogicQuad> len = quad(columns[at + 4]);
    if (!pos || !channel || !pitch || !vel || !len) return std::nullopt;
    return LogicTextNote{
        .pos = *pos, .len = *len, .channel = *channel, .pitch = *pitch, .vel = *vel, .relVel = kDefaultReleaseVelocity};
}

/// The last number of a release-velocity line.
std::int64_t releaseVelocityOf(std::string_view line) {
    const std::vector<std::string_view> columns = nonEmpty(fields(line));
    if (columns.empty()) return kDefaultReleaseVelocity;
    return parseInteger(columns.back()).value_or(kDefaultReleaseVelocity);
}

std::optional<LogicRegionLine> regionOf(std::string_view line) {
    if (line.find(kNoteLineMark) != std::string_view::npos || line.find(kReleaseLine) != std::string_view::npos) {
        return std::nullopt;
    }
    const std::vector<std::string_view> columns = nonEmpty(fields(line));
    if (columns.size() < kFewestRegionColumns) return std::nullopt;
    const std::optional<LogicQuad> pos = quad(columns.front());
    const std::optional<std::int64_t> track = parseInteger(columns[columns.size() - 2]);
    const std::optional<LogicQuad> len = quad(columns.back());
    if (!pos || !track || !len) return std::nullopt;
    std::string name(columns[1]);
    for (std::size_t column = 2; column + 2 < columns.size(); ++column) name.append(" ").append(columns[column]);
    return LogicRegionLine{.pos = *pos, .name = std::move(name), .track = *track, .len = *len};
}

}  // namespace

std::string logicQuadText(const LogicQuad& quad) {
    return "[" + std::to_string(quad[0]) + ", " + std::to_string(quad[1]) + ", " + std::to_string(quad[2]) + ", " +
           std::to_string(quad[3]) + "]";
}

std::string LogicTextNote::key() const {
    return logicQuadText(pos) + "|" + logicQuadText(len) + "|" + std::to_string(channel) + "|" + std::to_string(pitch) +
           "|" + std::to_string(vel);
}

namespace LogicText {

std::vector<LogicTextNote> notes(std::string_view text) {
    const std::vector<std::string_view> lines = splitLines(text);
    std::vector<LogicTextNote> found;
    for (std::size_t line = 0; line < lines.size(); ++line) {
        std::optional<LogicTextNote> note = noteOf(fields(lines[line]));
        if (!note) continue;
        const bool releaseFollows =
            line + 1 < lines.size() && lines[line + 1].find(kReleaseLine) != std::string_view::npos;
        if (releaseFollows) note->relVel = releaseVelocityOf(lines[++line]);
        found.push_back(*note);
    }
    return found;
}

std::vector<LogicRegionLine> regions(std::string_view text) {
    std::vector<LogicRegionLine> found;
    for (const std::string_view line : splitLines(text)) {
        if (std::optional<LogicRegionLine> region = regionOf(line)) found.push_back(std::move(*region));
    }
    return found;
}

std::optional<std::int64_t> pitch(std::string_view name) {
    name = trimSpaces(name);
    if (name.empty()) return std::nullopt;
    const std::optional<std::int64_t> pitchClass = pitchClassOf(name.front());
    if (!pitchClass) return std::nullopt;
    name.remove_prefix(1);
    const std::int64_t semitones = takeAccidentals(name);
    const std::optional<std::int64_t> octave = parseInteger(name);
    // Beyond the limit no run of accidentals that fits in memory could bring the note back into range.
    if (!octave || !kValueLimit.admits(*octave)) return std::nullopt;
    const std::int64_t midiPitch = (*octave - kOctaveOfPitchZero) * kSemitonesPerOctave + *pitchClass + semitones;
    if (midiPitch < 0 || midiPitch > kMaxPitch) return std::nullopt;
    return midiPitch;
}

}  // namespace LogicText
}  // namespace rilvo
