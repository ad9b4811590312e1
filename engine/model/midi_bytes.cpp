/*
 * Builds the bytes of a MIDI file from the inside out: events, then the data of a track, then
 * chunks with their lengths. Numbers are cut to their field width without a check, so callers keep
 * them in range; only `noteOffTick` and `trackData` report failure, by returning nothing.
 */
#include "engine/model/midi_bytes.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

#include "engine/model/arithmetic.hpp"
#include "engine/model/grouping.hpp"

namespace rilvo::midi {

// Expects a value of at least 0. It is split into 7-bit digits, the highest first: 480 is 3 * 128
// + 96 and becomes 0x83 0x60.
void appendVariableLength(Bytes& bytes, std::int64_t value) {
    int shift = 0;
    while ((value >> shift) > kLargestDigit) shift += kDigitBits;
    // The high bit says that more digits follow; the cast drops the higher digits, which are
    // already written.
    for (; shift > 0; shift -= kDigitBits) bytes.push_back(static_cast<std::uint8_t>((value >> shift) | kHighBit));
    bytes.push_back(static_cast<std::uint8_t>(value & kLargestDigit));
}

// 500,000 in three bytes is 0x07 0xA1 0x20.
void appendBigEndian(Bytes& bytes, std::int64_t value, int width) {
    constexpr int kBitsPerByte = 8;
    for (int byte = width - 1; byte >= 0; --byte) {
        bytes.push_back(static_cast<std::uint8_t>(value >> (kBitsPerByte * byte)));
    }
}

// A length below 1 counts as 1, so a note never ends at or before its own start.
std::optional<std::int64_t> noteOffTick(std::int64_t pos, std::int64_t len) {
    return checkedSum(pos, std::max<std::int64_t>(len, 1));
}

std::optional<Bytes> trackData(std::span<const TimedEvent> events) {
    const auto placeOf = [&](std::size_t index) { return std::pair{events[index].tick, events[index].rank}; };
    Bytes data;
    std::int64_t previous = 0;
    // Events at the same tick go by rank, then by their order in `events`.
    for (const std::size_t index : orderBy(events.size(), placeOf)) {
        const TimedEvent& event = events[index];
        const std::optional<std::int64_t> delta = checkedDifference(event.tick, previous);
        // One gap that is too large, or that overflows, fails the whole track.
        if (!delta || *delta > kMaxDeltaTime) return std::nullopt;
        // After sorting, only a first event before tick 0 can give a negative delta.
        appendVariableLength(data, std::max<std::int64_t>(*delta, 0));
        data.insert(data.end(), event.bytes.begin(), event.bytes.end());
        previous = event.tick;
    }
    appendEndOfTrack(data);
    return data;
}

void appendEndOfTrack(Bytes& track) {
    track.insert(track.end(), {0, kMeta, kMetaEndOfTrack, 0});
}

void appendChunk(Bytes& file, std::string_view id, std::span<const std::uint8_t> data) {
    file.insert(file.end(), id.begin(), id.end());
    // The length counts the data alone, without the ID and itself.
    appendBigEndian(file, std::ssize(data), 4);
    file.insert(file.end(), data.begin(), data.end());
}

Bytes fileHeader(const HeaderFields& fields) {
    Bytes data;
    for (const std::int64_t field : {fields.format, fields.trackCount, fields.division})
        appendBigEndian(data, field, 2);
    Bytes header;
    appendChunk(header, kHeaderChunk, data);
    return header;
}

Bytes metaText(std::uint8_t type, std::string_view text) {
    Bytes event{kMeta, type};
    appendVariableLength(event, std::ssize(text));
    event.insert(event.end(), text.begin(), text.end());
    return event;
}

Bytes metaTempo(std::int64_t usPerQuarter) {
    Bytes event{kMeta, kMetaTempo, 3};
    appendBigEndian(event, usPerQuarter, 3);
    return event;
}

Bytes metaTS(std::uint8_t num, std::uint8_t denExp) {
    constexpr std::uint8_t kClocksPerClick = 24;
    constexpr std::uint8_t kThirtySecondsPerQuarter = 8;
    return {kMeta, kMetaTimeSignature, 4, num, denExp, kClocksPerClick, kThirtySecondsPerQuarter};
}

}  // namespace rilvo::midi
