// The byte-level vocabulary of Standard MIDI Files for the reader and every writer, and the track chunk that the
// writers share.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace rilvo {

using Bytes = std::vector<std::uint8_t>;

namespace midi {

inline constexpr std::string_view kHeaderChunk = "MThd";
inline constexpr std::string_view kTrackChunk = "MTrk";

// Status bytes. Below `kSystemExclusive` the low four bits hold the channel and the high four its kind.
inline constexpr std::uint8_t kStatusKind = 0xF0;
inline constexpr std::uint8_t kNoteOff = 0x80;
inline constexpr std::uint8_t kNoteOn = 0x90;
inline constexpr std::uint8_t kKeyPressure = 0xA0;
inline constexpr std::uint8_t kController = 0xB0;
inline constexpr std::uint8_t kProgramChange = 0xC0;
inline constexpr std::uint8_t kChannelPressure = 0xD0;
inline constexpr std::uint8_t kPitchBend = 0xE0;
inline constexpr std::uint8_t kSystemExclusive = 0xF0;
inline constexpr std::uint8_t kSystemExclusiveEscape = 0xF7;
inline constexpr std::uint8_t kMeta = 0xFF;

// Types of meta events.
inline constexpr std::uint8_t kMetaText = 0x01;
inline constexpr std::uint8_t kMetaTrackName = 0x03;
inline constexpr std::uint8_t kMetaEndOfTrack = 0x2F;
inline constexpr std::uint8_t kMetaTempo = 0x51;
inline constexpr std::uint8_t kMetaTimeSignature = 0x58;

/// Marks a status byte, and in a variable-length number a digit that more digits follow.
inline constexpr std::uint8_t kHighBit = 0x80;
/// A variable-length number carries seven bits in each byte, below `kHighBit`.
inline constexpr int kDigitBits = 7;
inline constexpr std::int64_t kLargestDigit = kHighBit - 1;
/// The data bytes of an event, such as a pitch or a velocity, stay below `kHighBit`, which marks a status byte.
inline constexpr std::int64_t kLargestDataByte = kHighBit - 1;

inline constexpr double kMicrosecondsPerMinute = 60'000'000.0;

/// The largest delta time that the format's four bytes hold.
inline constexpr std::int64_t kMaxDeltaTime = 0x0FFFFFFF;

/// The kind of a channel message, such as `kNoteOn`, without its channel.
constexpr std::uint8_t statusKind(std::uint8_t status) {
    return status & kStatusKind;
}

/// An event of a track, before it is given its delta time.
struct TimedEvent {
    std::int64_t tick;
    /// Of the events of one tick, those of lower rank stand first, and those of one rank in the order given. A writer
    /// of notes ranks note-offs before note-ons, so that a note repeated on the tick where it ends is not cut off.
    int rank;
    Bytes bytes;  ///< Status byte first.
};

/// Where a note's note-off stands: at least one tick after its note-on, so that no note vanishes. Nothing when that
/// tick leaves 64 bits.
std::optional<std::int64_t> noteOffTick(std::int64_t pos, std::int64_t len);

/// The data of a track chunk: the events in the order of `TimedEvent`, each after its delta time, then the end of
/// track. The first delta counts from tick 0, and a negative one is written as 0. Nothing when two events lie further
/// apart than `kMaxDeltaTime`.
std::optional<Bytes> trackData(std::span<const TimedEvent> events);

/// Seven bits per byte, most significant first, in as many bytes as it takes. `value` is not negative.
void appendVariableLength(Bytes& bytes, std::int64_t value);

/// The low `width` bytes of `value`, most significant first.
void appendBigEndian(Bytes& bytes, std::int64_t value, int width);

/// The end-of-track event with its delta time of 0.
void appendEndOfTrack(Bytes& track);

/// A chunk: its four letters, the length of `data`, and `data`.
void appendChunk(Bytes& file, std::string_view id, std::span<const std::uint8_t> data);

/// What the header chunk says, in the order of its fields. They are all integers, so they travel by name.
struct HeaderFields {
    std::int64_t format;      ///< 0 for one track, 1 for parallel tracks.
    std::int64_t trackCount;  ///< The track chunks that follow.
    std::int64_t division;    ///< Ticks per quarter note.
};

/// The header chunk that opens a file; each field takes its low two bytes.
Bytes fileHeader(const HeaderFields& fields);

/// A meta event that carries text, without its delta time.
Bytes metaText(std::uint8_t type, std::string_view text);

/// A tempo event without its delta time; it keeps the low 24 bits.
Bytes metaTempo(std::int64_t usPerQuarter);

/// A time-signature event without its delta time; the denominator is 2 to the power `denExp`.
Bytes metaTS(std::uint8_t num, std::uint8_t denExp);

}  // namespace midi
}  // namespace rilvo
