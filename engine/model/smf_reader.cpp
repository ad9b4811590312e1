/*
 * Turns the bytes of a MIDI file into notes, tempi and signatures. `rvParseSMF` checks the header,
 * then cuts out each track chunk and hands it to one `TrackReader`, which gathers everything in
 * the same content but starts its tick, running status and sounding notes afresh for each track.
 * Bytes are read through a `Cursor`, whose overrun flag is tested after a group of reads. A note
 * is stored only when its note-off arrives, so the content is sorted once, after the last track.
 * The first failure ends the whole parse and yields no partial content.
 */
#include "engine/model/smf_reader.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>
#include <tuple>

#include "engine/model/arithmetic.hpp"
#include "engine/model/grouping.hpp"
#include "engine/model/limits.hpp"
#include "engine/model/midi_bytes.hpp"
#include "engine/model/time_base.hpp"

namespace rilvo {
namespace {

using ByteSpan = std::span<const std::uint8_t>;
using Failure = std::optional<RVSMFError>;

using midi::kHighBit;

/// The only code that touches the file's bytes. A read past the end gives nothing and sets `overran`.
class Cursor {
public:
    explicit Cursor(ByteSpan bytes) : rest_(bytes) {}

    bool atEnd() const { return rest_.empty(); }
    bool overran() const { return overran_; }
    std::size_t remaining() const { return rest_.size(); }
    std::uint8_t peek() const { return atEnd() ? 0 : rest_.front(); }

    // All or nothing: an overrun also empties the rest, so `atEnd` turns true and later reads
    // yield zeros. Callers can therefore read several fields and test `overran` once.
    ByteSpan take(std::size_t count) {
        if (count > rest_.size()) {
            overran_ = true;
            rest_ = {};
            return {};
        }
        const ByteSpan taken = rest_.first(count);
        rest_ = rest_.subspan(count);
        return taken;
    }

    std::uint8_t byte() {
        const ByteSpan taken = take(1);
        return taken.empty() ? 0 : taken.front();
    }

    // Bytes 0x01 0xE0 give 1 * 256 + 224 = 480. Too few bytes give 0.
    std::int64_t bigEndian(std::size_t width) {
        constexpr std::int64_t kByteValues = 256;
        std::int64_t value = 0;
        for (const std::uint8_t digit : take(width)) value = value * kByteValues + digit;
        return value;
    }

    /// Stops growing just beyond `kValueLimit`, where no tick is accepted and no file is long enough.
    std::int64_t variableLength() {
        // Bytes 0x81 0x48 give 1 * 128 + 72 = 200; the second lacks the high bit and ends the
        // number. At the end of the data `byte` returns 0, which ends the loop too.
        std::int64_t value = 0;
        std::uint8_t digit = kHighBit;
        while (digit >= kHighBit) {
            digit = byte();
            value = std::min(value * kHighBit + digit % kHighBit, kValueLimit.bound + 1);
        }
        return value;
    }

    bool spells(std::string_view id) {
        const ByteSpan taken = take(id.size());
        // This form of `equal` compares the lengths as well, so the empty span of an overrun does
        // not match a chunk's name.
        return std::equal(taken.begin(), taken.end(), id.begin(), id.end());
    }

private:
    ByteSpan rest_;
    bool overran_ = false;
};

/// The notes that have begun and not ended: a first-in, first-out queue for every channel and pitch.
class SoundingNotes {
public:
    struct Note {
        std::int64_t fileTick;
        std::uint8_t velocity;
        std::size_t next;  ///< The next younger note of its queue.
    };

    // The queues are linked lists threaded through `notes_` by index. Ended notes stay in the
    // vector until `clear`, so the indices remain valid.
    void start(std::size_t key, std::int64_t fileTick, std::uint8_t velocity) {
        Queue& queue = queues_[key];
        if (queue.oldest == kNone) {
            queue.oldest = notes_.size();
        } else {
            notes_[queue.youngest].next = notes_.size();
        }
        queue.youngest = notes_.size();
        notes_.push_back({.fileTick = fileTick, .velocity = velocity, .next = kNone});
        keys_.push_back(key);
    }

    std::optional<Note> end(std::size_t key) {
        Queue& queue = queues_[key];
        if (queue.oldest == kNone) return std::nullopt;
        const Note& note = notes_[queue.oldest];
        // After the last note `oldest` becomes `kNone`, which alone marks a queue as empty;
        // `youngest` is then stale until `start` overwrites it.
        queue.oldest = note.next;
        return note;
    }

    /// Takes time in proportion to the notes met, so that a file of many small tracks stays cheap.
    void clear() {
        for (const std::size_t key : keys_) queues_[key] = {};
        keys_.clear();
        notes_.clear();
    }

    // Status 0x93 with pitch 60 gives 3 * 256 + 60 = 828. The kind drops out, so a note-off finds
    // the queue that its note-on filled.
    static std::size_t keyOf(std::uint8_t status, std::uint8_t pitch) { return status % kChannels * kPitches + pitch; }

private:
    static constexpr std::size_t kChannels = 16;
    static constexpr std::size_t kPitches = 256;  ///< A damaged file can hold any byte as a pitch.

    struct Queue {
        std::size_t oldest = kNone;
        std::size_t youngest = kNone;
    };
    std::vector<Queue> queues_{kChannels * kPitches};
    std::vector<Note> notes_;
    // The key of each started note, repeats included; `clear` resets only these queues.
    Indices keys_;
};

/// Collects the events of one track chunk after another.
class TrackReader {
public:
    explicit TrackReader(std::int64_t division) : division_(static_cast<double>(division)) {}

    Failure read(ByteSpan chunk, std::int64_t track) {
        track_ = track;
        fileTick_ = 0;
        runningStatus_ = 0;
        sounding_.clear();
        for (Cursor cursor(chunk); !cursor.atEnd();) {
            if (const Failure failure = readEvent(cursor)) return failure;
            // An event cut short has been read as zeros and may even have stored a note; failing
            // here keeps that out of the result.
            if (cursor.overran()) return RVSMFError::truncated;
        }
        return std::nullopt;
    }

    RVSMF sortedContent() && {
        content_.tempo = sortedByBeat<RVTempo>(content_.tempo);
        content_.timesig = sortedByBeat<RVTimeSig>(content_.timesig);
        // Notes were appended in the order in which they ended, not began. Being stable, the sort
        // leaves notes with equal keys in that order.
        std::stable_sort(content_.notes.begin(), content_.notes.end(), [](const RVNote& left, const RVNote& right) {
            return std::tie(left.track, left.pos, left.pitch, left.len) <
                   std::tie(right.track, right.pos, right.pitch, right.len);
        });
        return std::move(content_);
    }

private:
    Failure readEvent(Cursor& cursor) {
        fileTick_ += cursor.variableLength();
        // Both scales are checked because a division below 480 enlarges ticks: at 96, each file
        // tick becomes five.
        const bool inRange = kValueLimit.admits(fileTick_) && kValueLimit.admits(rescaled(fileTick_));
        // A delta time must be followed by an event, so a chunk that stops right after one is
        // truncated.
        if (cursor.atEnd() || !inRange) return RVSMFError::truncated;

        // A data byte in place of a status repeats the last channel message's status and is left
        // unread for `readMessage`. Before any such message the running status is 0, which the
        // next line rejects.
        const std::uint8_t status = cursor.peek() >= kHighBit ? cursor.byte() : runningStatus_;
        if (status < kHighBit) return RVSMFError::notMidi;
        if (status == midi::kSystemExclusive || status == midi::kSystemExclusiveEscape) {
            // Data that run past the chunk end it without an error.
            const auto length = static_cast<std::size_t>(cursor.variableLength());
            cursor.take(std::min(length, cursor.remaining()));
        } else if (status == midi::kMeta) {
            readMeta(cursor);
        } else {
            readMessage(cursor, status);
        }
        return std::nullopt;
    }

    void readMeta(Cursor& cursor) {
        constexpr std::uint8_t kLargestExponent = 62;
        const std::uint8_t type = cursor.byte();
        // The event's data get a cursor of their own, so unused bytes and unknown types are
        // skipped without losing the next event's position. A length beyond the chunk leaves
        // `data` empty and marks `cursor` as overrun, which `read` reports.
        Cursor data(cursor.take(static_cast<std::size_t>(cursor.variableLength())));
        const double beat = static_cast<double>(fileTick_) / division_;
        if (type == midi::kMetaTimeSignature && data.remaining() >= 2) {
            const std::uint8_t num = data.byte();
            const std::uint8_t exponent = data.byte();
            // Bytes 6 and 3 mean 6/8, as 1 << 3 = 8. A shift by 63 or more would not fit a signed
            // 64-bit integer.
            const std::int64_t den = exponent <= kLargestExponent ? std::int64_t{1} << exponent : 0;
            content_.timesig.push_back({.beat = beat, .num = num, .den = den});
        } else if (type == midi::kMetaTempo && data.remaining() >= 3) {
            const auto usPerQuarter = static_cast<double>(data.bigEndian(3));
            // 500,000 microseconds per quarter note give 120 bpm. Zero is dropped, as it would
            // divide by zero.
            if (usPerQuarter > 0)
                content_.tempo.push_back({.beat = beat, .bpm = midi::kMicrosecondsPerMinute / usPerQuarter});
        }
    }

    void readMessage(Cursor& cursor, std::uint8_t status) {
        runningStatus_ = status;
        const std::uint8_t kind = midi::statusKind(status);
        const std::uint8_t pitch = cursor.byte();
        // These two kinds carry a single data byte; reading a second would swallow the start of
        // the next event.
        if (kind == midi::kProgramChange || kind == midi::kChannelPressure) return;
        const std::uint8_t velocity = cursor.byte();
        const std::size_t key = SoundingNotes::keyOf(status, pitch);
        if (kind == midi::kNoteOn && velocity != 0) {
            sounding_.start(key, fileTick_, velocity);
        } else if (kind == midi::kNoteOn || kind == midi::kNoteOff) {
            const std::optional<SoundingNotes::Note> note = sounding_.end(key);
            if (!note) return;
            const Tick pos = rescaled(note->fileTick);
            // Both ends are rescaled before subtracting, so the note ends exactly on the rescaled
            // tick of its note-off, without a second rounding.
            const Tick len = rescaled(fileTick_) - pos;
            content_.notes.push_back(
                {.pos = pos, .len = len, .pitch = pitch, .vel = note->velocity, .sel = false, .track = track_});
        }
    }

    // At 96 ticks per quarter note, tick 144 becomes 144 * 480 / 96 = 720. An equal division skips
    // the arithmetic.
    Tick rescaled(std::int64_t fileTick) const {
        if (division_ == rvPPQ) return fileTick;
        return roundToInt(static_cast<double>(fileTick) * rvPPQ / division_);
    }

    double division_;  ///< The file's ticks per quarter note.
    RVSMF content_;
    SoundingNotes sounding_;
    std::int64_t track_ = 0;
    std::int64_t fileTick_ = 0;
    std::uint8_t runningStatus_ = 0;
};

}  // namespace

Result<RVSMF, RVSMFError> rvParseSMF(std::span<const std::uint8_t> data) {
    constexpr std::int64_t kFrameTiming = 0x8000;
    Cursor file(data);
    const bool isMidi = file.spells(midi::kHeaderChunk);
    file.take(4 + 2);  // the header's length and the format make no difference to the reading
    const std::int64_t trackCount = file.bigEndian(2);
    const std::int64_t division = file.bigEndian(2);
    if (file.overran()) return RVSMFError::truncated;
    // With the top bit set, the division counts frames instead of ticks per quarter note.
    if (!isMidi || division == 0 || division >= kFrameTiming) return RVSMFError::notMidi;

    TrackReader reader(division);
    for (std::int64_t track = 0; track < trackCount; ++track) {
        const bool isTrack = file.spells(midi::kTrackChunk);
        const auto length = static_cast<std::size_t>(file.bigEndian(4));
        // Tested before `isTrack`, because a short read also fails to spell the name and would
        // pass for a wrong chunk.
        if (file.overran()) return RVSMFError::truncated;
        if (!isTrack) return RVSMFError::notMidi;
        const ByteSpan chunk = file.take(length);
        if (file.overran()) return RVSMFError::truncated;
        if (const Failure failure = reader.read(chunk, track)) return *failure;
    }
    return std::move(reader).sortedContent();
}

}  // namespace rilvo
