/*
 * Builds small MIDI files byte by byte and checks what rvParseSMF makes of them: notes, tempo
 * changes and time signatures, or the reason for a refusal. fileOf wraps raw track bytes in
 * well-formed chunks, and the damage cases spoil either single bytes of the file or the track
 * data. read dereferences the result at once, so it suits input that must parse; input that must
 * fail goes to rvParseSMF directly.
 */
#include "engine/model/smf_reader.hpp"

#include <gmock/gmock.h>

#include "engine/model/midi_bytes.hpp"
#include "tests/support/performance.hpp"

namespace rilvo {
namespace {

using testing::ElementsAre;

Bytes fileOf(const std::vector<Bytes>& tracks, std::int64_t division = 480) {
    Bytes file = midi::fileHeader({.format = 1, .trackCount = std::ssize(tracks), .division = division});
    for (const Bytes& track : tracks) midi::appendChunk(file, midi::kTrackChunk, track);
    return file;
}

// Works on its own copy, so one sound file can serve several cases. An offset past the end throws.
Bytes withByte(Bytes file, std::size_t offset, std::uint8_t value) {
    file.at(offset) = value;
    return file;
}

RVSMF read(const Bytes& file) {
    return *rvParseSMF(file);
}

RVNote note(Tick pos, Tick len, std::int64_t pitch, std::int64_t vel, std::int64_t track = 0) {
    return {.pos = pos, .len = len, .pitch = pitch, .vel = vel, .sel = false, .track = track};
}

TEST(SmfReader, EndsTheOldestNoteOfTheChannelAndPitch) {
    // Two notes of pitch 60 are open on channel 0 when the note-off comes at tick 20. It closes
    // the one from tick 0, with length 20; the one from tick 10 ends at tick 30.
    const Bytes track{
        0,  0x90, 60, 100,  //
        10, 0x90, 60, 90,   //
        0,  0x91, 60, 80,   // another channel
        0,  0x80, 61, 0,    // ends nothing
        5,  0x81, 60, 0,    //
        5,  0x80, 60, 0,    //
        10, 0x90, 60, 0,    // velocity 0 ends a note too
        0,  0x90, 64, 70,   // never ends
    };
    // The note-off for 64 must not end the note left open in the first track. Pitch 50 starts and
    // ends on one tick and is kept with length 0. Its track number is 2 because the empty track
    // counts.
    const Bytes nextTrack{0, 0x80, 64, 0, 0, 0x90, 50, 1, 0, 0x80, 50, 0};
    EXPECT_THAT(read(fileOf({track, {}, nextTrack})).notes,
                ElementsAre(note(0, 20, 60, 100), note(10, 5, 60, 80), note(10, 20, 60, 90), note(0, 0, 50, 1, 2)));
}

TEST(SmfReader, KeepsRunningStatusAcrossMetaAndSystemExclusiveEvents) {
    // The group 7, 60, 0 has no status byte and must still be read under 0x90, which ends the note
    // at tick 7.
    const Bytes track{
        0, 0xC0, 5,                //
        0, 0x90, 60,   100,        //
        0, 0xFF, 0x2F, 0,          // reading goes on after the end of the track
        0, 0xF0, 2,    1,   0xF7,  //
        7, 60,   0,                //
        0, 0xF0, 100,  1,          // runs past the chunk, which is no error
    };
    EXPECT_THAT(read(fileOf({track})).notes, ElementsAre(note(0, 7, 60, 100)));
}

TEST(SmfReader, RescalesNotesAndSortsChangesByBeat) {
    // 0x87 0x3D is 7 * 128 + 61 = 957, which puts the tempo change at tick 1 + 2 + 957 = 960, or
    // beat 1. Its data is 500,000 microseconds a beat, which is 120 bpm.
    const Bytes first{1, 0x90, 60, 100, 2, 60, 0, 0x87, 0x3D, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20};
    // The second data byte of a signature is an exponent of two: 3 gives 8, and 62 still fits a
    // signed 64-bit number. 63 does not fit and gives 0.
    const Bytes second{
        0, 0xFF, 0x51, 3, 0x0F, 0x42, 0x40,  //
        0, 0xFF, 0x51, 3, 0,    0,    0,     // no tempo
        0, 0xFF, 0x51, 2, 1,    1,           // too short
        0, 0xFF, 0x58, 2, 6,    3,           //
        0, 0xFF, 0x58, 2, 4,    62,          //
        0, 0xFF, 0x58, 2, 4,    63,          //
    };
    // Going from 960 to 480 ticks a beat halves the note: its start 0.5 rounds up to 1, and its
    // length 2 becomes 1.
    const RVSMF file = read(fileOf({first, second}, 960));
    EXPECT_THAT(file.notes, ElementsAre(note(1, 1, 60, 100)));
    EXPECT_THAT(file.tempo, ElementsAre(RVTempo{0, 60}, RVTempo{1, 120}));
    EXPECT_THAT(file.timesig,
                ElementsAre(RVTimeSig{0, 6, 8}, RVTimeSig{0, 4, std::int64_t{1} << 62}, RVTimeSig{0, 4, 0}));
}

/// A header that says it is 8 bytes long and is: track chunks still begin at byte 14.
Bytes withLongerHeader(Bytes file) {
    file.at(7) = 8;
    file.insert(file.begin() + 14, {0, 0});
    return file;
}

Bytes noteEndingAt(std::int64_t tick) {
    Bytes track{0, 0x90, 60, 100};
    midi::appendVariableLength(track, tick);
    // These two bytes carry no status, so they repeat the note-on with velocity 0.
    track.insert(track.end(), {60, 0});
    return track;
}

TEST(SmfReader, NamesWhatIsWrongWithADamagedFile) {
    // The last tick accepted, measured after rescaling: a hundredth of it at division 1 is
    // multiplied by 480, giving 4.8 times this limit.
    constexpr std::int64_t kLastTick = 1'000'000'000'000'000;
    constexpr RVSMFError kTruncated = RVSMFError::truncated;
    constexpr RVSMFError kNotMidi = RVSMFError::notMidi;
    const Bytes sound = fileOf({noteEndingAt(kLastTick)});
    // In the sound file, byte 11 is the low byte of the track count, byte 17 the last letter of
    // the track tag and byte 18 the high byte of the chunk length.
    const struct {
        const char* name;
        Bytes file;
        RVSMFError error;
    } cases[] = {
        {"another kind of file", withByte(sound, 0, 'R'), kNotMidi},
        {"division 0", fileOf({}, 0), kNotMidi},
        {"frames as division", fileOf({}, 0xE728), kNotMidi},
        {"unknown chunk", withByte(sound, 17, 'X'), kNotMidi},
        {"header of 8 bytes", withLongerHeader(sound), kNotMidi},
        {"data without a status", fileOf({{0, 60, 100}}), kNotMidi},
        {"a track too few", withByte(sound, 11, 2), kTruncated},
        {"a chunk that claims gigabytes", withByte(sound, 18, 0xFF), kTruncated},
        {"endless delta time", fileOf({{0x81, 0x80}}), kTruncated},
        {"delta time without an event", fileOf({{0}}), kTruncated},
        {"half a note-on", fileOf({{0, 0x90, 60}}), kTruncated},
        {"meta data past the chunk", fileOf({{0, 0xFF, 1, 9, 'A'}}), kTruncated},
        {"endless system-exclusive length", fileOf({{0, 0xF0, 0x81}}), kTruncated},
        {"delta time beyond 64 bits",
         fileOf({{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 100}}), kTruncated},
        {"a tick too far", fileOf({noteEndingAt(kLastTick + 1)}), kTruncated},
        {"too far once rescaled", fileOf({noteEndingAt(kLastTick / 100)}, 1), kTruncated},
    };
    for (const auto& test : cases) {
        const auto result = rvParseSMF(test.file);
        ASSERT_FALSE(result) << test.name;
        EXPECT_EQ(result.error(), test.error) << test.name;
    }
    EXPECT_THAT(read(sound).notes, ElementsAre(note(0, kLastTick, 60, 100)));
    // A file cut off anywhere, even to nothing, counts as truncated and not as another kind of
    // file.
    for (std::size_t length = 0; length < sound.size(); ++length) {
        EXPECT_EQ(rvParseSMF(std::span(sound).first(length)).error(), kTruncated) << length << " bytes";
    }
}

}  // namespace
}  // namespace rilvo
