#include "veltrain/smf_writer.hpp"

#include <algorithm>
#include <cmath>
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

/// The order of events on one tick. A note ends before the next begins, or a repeated note would be cut off.
enum class Rank { meta, programChange, noteOff, noteOn };

struct Event {
    Tick tick;
    Rank rank;
    Bytes bytes;
};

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

std::vector<Event> conductorEvents(std::span<const RVTempo> tempo, std::span<const RVTimeSig> timesig) {
    std::vector<Event> events = mapped(tempo, [](const RVTempo& change) {
        return Event{toTicks(change.beat), Rank::meta, midi::metaTempo(microsecondsPerQuarter(change))};
    });
    for (const RVTimeSig& change : timesig) {
        const auto num = static_cast<std::uint8_t>(change.num);
        const auto denExp = static_cast<std::uint8_t>(roundToInt(std::log2(static_cast<double>(change.den))));
        events.push_back({toTicks(change.beat), Rank::meta, midi::metaTS(num, denExp)});
    }
    return events;
}

std::vector<Event> trackEvents(const MidiTrack& track) {
    const auto program = static_cast<std::uint8_t>(std::clamp<std::int64_t>(track.program, 0, midi::kLargestDataByte));
    std::vector<Event> events;
    events.reserve(2 + 2 * track.notes.size());
    events.push_back({0, Rank::meta, midi::metaText(midi::kMetaTrackName, track.name)});
    events.push_back({0, Rank::programChange, {midi::kProgramChange, program}});
    for (const MidiNote& note : track.notes) {
        const auto pitch = static_cast<std::uint8_t>(note.pitch & midi::kLargestDataByte);
        const auto velocity = static_cast<std::uint8_t>(clampVelocity(note.vel));
        const Tick end = note.pos + std::max<Tick>(note.len, 1);
        events.push_back({note.pos, Rank::noteOn, {midi::kNoteOn, pitch, velocity}});
        events.push_back({end, Rank::noteOff, {midi::kNoteOff, pitch, kReleaseVelocity}});
    }
    return events;
}

/// False when two events lie further apart than a delta time can say.
bool appendTrackChunk(Bytes& file, std::span<const Event> events) {
    const auto timeOf = [&](std::size_t index) { return std::pair{events[index].tick, events[index].rank}; };
    Bytes data;
    Tick previous = 0;
    for (const std::size_t index : orderBy(events.size(), timeOf)) {
        const Event& event = events[index];
        const Tick delta = std::max<Tick>(event.tick - previous, 0);
        if (delta > midi::kMaxDeltaTime) return false;
        midi::appendVariableLength(data, delta);
        data.insert(data.end(), event.bytes.begin(), event.bytes.end());
        previous = event.tick;
    }
    midi::appendEndOfTrack(data);
    midi::appendChunk(file, midi::kTrackChunk, data);
    return true;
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

    Bytes file = midi::fileHeader(kParallelTracksFormat, std::ssize(tracks) + 1, rvPPQ);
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
