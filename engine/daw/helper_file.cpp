// The helper file: corrected notes as a Standard MIDI File that Logic Pro can bring into a region.
#include <algorithm>
#include <array>
#include <cstdint>
#include <tuple>
#include <vector>

#include "engine/daw/logic_plan.hpp"
#include "engine/model/midi_bytes.hpp"

namespace rilvo {
namespace {

/// The controller that opens the file, with value 0 on channel 1: it tells the application's own file apart. General
/// MIDI leaves controller 119 undefined, so no instrument acts on it.
constexpr std::uint8_t kMarkerController = 119;
constexpr std::array<std::uint8_t, 3> kOpening{midi::kController, kMarkerController, 0};
/// The high four bits of a status byte; the low four hold the channel.
constexpr std::uint8_t kStatusKind = 0xF0;
constexpr std::int64_t kLastChannel = 15;

struct Event {
    Tick time;
    std::size_t order;
    std::array<std::uint8_t, 3> bytes;

    bool isNoteOff() const { return (bytes[0] & kStatusKind) == midi::kNoteOff; }
    /// At one tick a note ends before another begins.
    auto sortKey() const { return std::tuple(time, !isNoteOff(), order); }
};

std::uint8_t dataByte(std::int64_t value, std::int64_t lowest) {
    return static_cast<std::uint8_t>(std::clamp(value, lowest, midi::kLargestDataByte));
}

/// Nothing when a note cannot be written: its pitch is no MIDI pitch or its end lies beyond 64 bits.
std::optional<std::array<Event, 2>> eventsOf(const LogicNoteTicks& note, std::size_t nth) {
    Tick end = 0;
    if (note.pitch < 0 || note.pitch > midi::kLargestDataByte) return std::nullopt;
    if (__builtin_add_overflow(note.pos, std::max(note.len, Tick{1}), &end)) return std::nullopt;
    const auto channel = static_cast<std::uint8_t>(std::clamp(note.channel - 1, std::int64_t{0}, kLastChannel));
    const auto pitch = static_cast<std::uint8_t>(note.pitch);
    return std::array<Event, 2>{
        Event{.time = note.pos,
              .order = 2 * nth + 1,
              .bytes = {static_cast<std::uint8_t>(midi::kNoteOn + channel), pitch, dataByte(note.vel, kMinVelocity)}},
        Event{.time = end,
              .order = 2 * nth + 2,
              .bytes = {static_cast<std::uint8_t>(midi::kNoteOff + channel), pitch, dataByte(note.relVel, 0)}}};
}

/// Nothing when two events lie further apart than a delta time reaches.
std::optional<Bytes> trackOf(std::span<const Event> events) {
    Bytes track;
    Tick previous = events.front().time;
    for (const Event& event : events) {
        Tick gap = 0;
        if (__builtin_sub_overflow(event.time, previous, &gap) || gap > midi::kMaxDeltaTime) return std::nullopt;
        midi::appendVariableLength(track, std::max(gap, Tick{0}));
        track.insert(track.end(), event.bytes.begin(), event.bytes.end());
        previous = event.time;
    }
    midi::appendEndOfTrack(track);
    return track;
}

}  // namespace

Result<Bytes, LogicPlan::Problem> LogicPlan::helperFile(std::span<const LogicNoteTicks> notes) const {
    std::vector<Event> events{{.time = 0, .order = 0, .bytes = kOpening}};
    if (!notes.empty()) {
        const Tick regionStart = *map_.regionStartAbsolute();  // A plan is made only with a region start.
        const auto early = std::find_if(notes.begin(), notes.end(),
                                        [&](const LogicNoteTicks& note) { return note.pos < regionStart; });
        if (early != notes.end()) return Problem::overlapsRegionStart;
    }
    for (std::size_t nth = 0; nth < notes.size(); ++nth) {
        const std::optional<std::array<Event, 2>> noteEvents = eventsOf(notes[nth], nth);
        if (!noteEvents) return Problem::position;
        events.insert(events.end(), noteEvents->begin(), noteEvents->end());
    }
    std::sort(events.begin(), events.end(),
              [](const Event& left, const Event& right) { return left.sortKey() < right.sortKey(); });
    const std::optional<Bytes> track = trackOf(events);
    if (!track) return Problem::position;
    Bytes file = midi::fileHeader(0, 1, kLogicPPQ);
    midi::appendChunk(file, midi::kTrackChunk, *track);
    return file;
}

}  // namespace rilvo
