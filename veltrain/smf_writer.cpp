#include "veltrain/smf_writer.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "engine/model/arithmetic.hpp"
#include "engine/model/grouping.hpp"
#include "engine/model/midi_bytes.hpp"
#include "engine/model/time_base.hpp"
#include "platform/files.hpp"

namespace rilvo::veltrain {
namespace {

constexpr std::int64_t kParallelTracksFormat = 1;
constexpr std::uint8_t kReleaseVelocity = 64;

// What the format's fields hold.
constexpr std::size_t kMaxTracks = 0xFFFF - 1;  ///< The conductor takes one.
constexpr std::int64_t kMaxMicrosecondsPerQuarter = 0xFFFFFF;
constexpr std::int64_t kMaxNumerator = 0xFF;

/// The order of events on one tick: the name and the instrument before the first note, and a note ends before the next
/// begins, or a repeated note would be cut off.
enum class Rank { meta, programChange, noteOff, noteOn };

using midi::TimedEvent;

TimedEvent eventAt(Tick tick, Rank rank, Bytes bytes) {
    return {.tick = tick, .rank = static_cast<int>(rank), .bytes = std::move(bytes)};
}

std::int64_t microsecondsPerQuarter(const RVTempo& tempo) {
    return tempo.bpm > 0 ? roundToInt(midi::kMicrosecondsPerMinute / tempo.bpm) : 0;
}

bool tempoFits(const RVTempo& tempo) {
    const std::int64_t microseconds = microsecondsPerQuarter(tempo);
    return microseconds > 0 && microseconds <= kMaxMicrosecondsPerQuarter;
}

bool signatureFits(const RVTimeSig& signature) {
    return signature.num >= 0 && signature.num <= kMaxNumerator && signature.den > 0;
}

std::vector<TimedEvent> conductorEvents(std::span<const RVTempo> tempo, std::span<const RVTimeSig> timesig) {
    std::vector<TimedEvent> events = mapped(tempo, [](const RVTempo& change) {
        return eventAt(toTicks(change.beat), Rank::meta, midi::metaTempo(microsecondsPerQuarter(change)));
    });
    for (const RVTimeSig& change : timesig) {
        const auto num = static_cast<std::uint8_t>(change.num);
        const auto denExp = static_cast<std::uint8_t>(roundToInt(std::log2(static_cast<double>(change.den))));
        events.push_back(eventAt(toTicks(change.beat), Rank::meta, midi::metaTS(num, denExp)));
    }
    return events;
}

/// Nothing when a note ends beyond 64 bits: no delta time reaches so far.
std::optional<std::vector<TimedEvent>> trackEvents(const MidiTrack& track) {
    const auto program = static_cast<std::uint8_t>(std::clamp<std::int64_t>(track.program, 0, midi::kLargestDataByte));
    std::vector<TimedEvent> events;
    events.reserve(2 + 2 * track.notes.size());
    events.push_back(eventAt(0, Rank::meta, midi::metaText(midi::kMetaTrackName, track.name)));
    events.push_back(eventAt(0, Rank::programChange, {midi::kProgramChange, program}));
    for (const MidiNote& note : track.notes) {
        // Unlike the helper file for Logic Pro, which refuses a pitch above 127, this writer keeps its low seven bits:
        // it writes what a damaged file read in gave it, and keeps every note.
        const auto pitch = static_cast<std::uint8_t>(note.pitch & midi::kLargestDataByte);
        const auto velocity = static_cast<std::uint8_t>(clampVelocity(note.vel));
        const std::optional<Tick> end = midi::noteOffTick(note.pos, note.len);
        if (!end) return std::nullopt;
        events.push_back(eventAt(note.pos, Rank::noteOn, {midi::kNoteOn, pitch, velocity}));
        events.push_back(eventAt(*end, Rank::noteOff, {midi::kNoteOff, pitch, kReleaseVelocity}));
    }
    return events;
}

/// False when there are no events to write, since a note ends beyond 64 bits, or when two lie further apart than a
/// delta time can say.
bool appendTrackChunk(Bytes& file, const std::optional<std::vector<TimedEvent>>& events) {
    const std::optional<Bytes> data = events ? midi::trackData(*events) : std::nullopt;
    if (data) midi::appendChunk(file, midi::kTrackChunk, *data);
    return data.has_value();
}

constexpr std::string_view kTooManyTracks = "more than 65534 tracks";
constexpr std::string_view kBadTempo = "a tempo is out of range";
constexpr std::string_view kBadSignature = "a time signature is out of range";
constexpr std::string_view kGapTooLong = "a gap between two events is too long for a MIDI file";

}  // namespace

std::vector<MidiNote> midiNotes(std::span<const RVVelNote> notes, VelocitySpan velocities, IndexSpan chosen) {
    return mapped(chosen, [&](std::size_t index) {
        const RVVelNote& note = notes[index];
        return MidiNote{.pos = note.pos, .len = note.len, .pitch = note.pitch, .vel = velocities[index]};
    });
}

EncodedSMF encodeSMF(std::span<const RVTempo> tempo, std::span<const RVTimeSig> timesig,
                     std::span<const MidiTrack> tracks) {
    if (tracks.size() > kMaxTracks) return kTooManyTracks;
    if (!std::all_of(tempo.begin(), tempo.end(), tempoFits)) return kBadTempo;
    if (!std::all_of(timesig.begin(), timesig.end(), signatureFits)) return kBadSignature;

    Bytes file =
        midi::fileHeader({.format = kParallelTracksFormat, .trackCount = std::ssize(tracks) + 1, .division = rvPPQ});
    if (!appendTrackChunk(file, conductorEvents(tempo, timesig))) return kGapTooLong;
    for (const MidiTrack& track : tracks) {
        if (!appendTrackChunk(file, trackEvents(track))) return kGapTooLong;
    }
    return file;
}

bool saveSMF(const std::string& path, const EncodedSMF& file) {
    if (!file) {
        platform::reportCannotWrite(path, file.error());
        return false;
    }
    const std::error_code error = platform::writeFile(path, *file);
    if (error) platform::reportCannotWrite(path, error.message());
    return !error;
}

}  // namespace rilvo::veltrain
