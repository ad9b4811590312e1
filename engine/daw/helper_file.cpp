// The helper file: corrected notes as a Standard MIDI File that Logic Pro can bring into a region.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/daw/logic_plan.hpp"
#include "engine/model/midi_bytes.hpp"

namespace rilvo {
namespace {

/// The controller that opens the file, with value 0 on channel 1: it tells the application's own file apart. General
/// MIDI leaves controller 119 undefined, so no instrument acts on it.
constexpr std::uint8_t kMarkerController = 119;
constexpr std::int64_t kLastChannel = 15;  ///< Channels 1 to 16 are 0 to 15 in a status byte's low four bits.

/// At one tick the note-offs come first, before the opening controller too; every other event keeps its place in the
/// list, which holds the controller first and then each note's note-on and note-off.
constexpr int kNoteOffRank = 0;
constexpr int kOtherRank = 1;

std::uint8_t dataByte(std::int64_t value, std::int64_t lowest) {
    return static_cast<std::uint8_t>(std::clamp(value, lowest, midi::kLargestDataByte));
}

/// False when a note cannot be written: its pitch is no MIDI pitch or its end lies beyond 64 bits. Logic Pro's pitches
/// lie in 0 to 127; a larger one would stand where a status byte is read, so the note is refused, not folded.
bool appendEventsOf(const LogicNoteTicks& note, std::vector<midi::TimedEvent>& events) {
    const std::optional<Tick> end = midi::noteOffTick(note.pos, note.len);
    if (note.pitch < 0 || note.pitch > kMaxPitch || !end) return false;
    const auto channel = static_cast<std::uint8_t>(std::clamp(note.channel - 1, std::int64_t{0}, kLastChannel));
    const auto pitch = static_cast<std::uint8_t>(note.pitch);
    events.push_back(
        {.tick = note.pos,
         .rank = kOtherRank,
         .bytes = {static_cast<std::uint8_t>(midi::kNoteOn + channel), pitch, dataByte(note.vel, kMinVelocity)}});
    events.push_back({.tick = *end,
                      .rank = kNoteOffRank,
                      .bytes = {static_cast<std::uint8_t>(midi::kNoteOff + channel), pitch, dataByte(note.relVel, 0)}});
    return true;
}

}  // namespace

Result<Bytes, LogicPlan::Problem> LogicPlan::helperFile(std::span<const LogicNoteTicks> notes) const {
    std::vector<midi::TimedEvent> events{
        {.tick = 0, .rank = kOtherRank, .bytes = {midi::kController, kMarkerController, 0}}};
    if (!notes.empty()) {
        const Tick regionStart = *map_.regionStartAbsolute();  // A plan is made only with a region start.
        const auto early = std::find_if(notes.begin(), notes.end(),
                                        [&](const LogicNoteTicks& note) { return note.pos < regionStart; });
        if (early != notes.end()) return Problem::overlapsRegionStart;
    }
    events.reserve(1 + 2 * notes.size());
    for (const LogicNoteTicks& note : notes) {
        if (!appendEventsOf(note, events)) return Problem::position;
    }
    const std::optional<Bytes> track = midi::trackData(events);
    if (!track) return Problem::position;
    Bytes file = midi::fileHeader({.format = 0, .trackCount = 1, .division = kLogicPPQ});
    midi::appendChunk(file, midi::kTrackChunk, *track);
    return file;
}

}  // namespace rilvo
