/*
 * Tests the MIDI writer at three depths: files read back through rvParseSMF, exact bytes of single
 * chunks, and what it refuses. encodeSMF returns either bytes or a reason, and vWriteSMF puts such
 * bytes on disk and reports success as a truth value. The limits are tested from both sides, with
 * the last value that fits next to the first that does not. The conductor, with tempos and
 * signatures, is the first chunk after the header, so the tracks given count from 1.
 */
#include "veltrain/smf_writer.hpp"

#include <cmath>
#include <limits>

#include <gmock/gmock.h>

#include "engine/model/smf_reader.hpp"
#include "engine/model/time_base.hpp"
#include "platform/files.hpp"
#include "tests/support/performance.hpp"
#include "tests/support/sandbox.hpp"

namespace rilvo::veltrain {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

const std::vector<RVTempo> kTempo{{.beat = 0.0, .bpm = 120.0}};
const std::vector<RVTimeSig> kSignature{{.beat = 0.0, .num = 6, .den = 8}};

// A refusal is recorded as a failed expectation and gives empty bytes, so the test goes on;
// chunkData then throws from at() and does not read past the end.
Bytes encoded(std::span<const MidiTrack> tracks, std::span<const RVTempo> tempo = kTempo,
              std::span<const RVTimeSig> timesig = kSignature) {
    const EncodedSMF file = encodeSMF(tempo, timesig, tracks);
    EXPECT_TRUE(file) << file.error();
    return file ? *file : Bytes{};
}

/// The bytes of the track chunk that begins at `offset`, without its header.
Bytes chunkData(const Bytes& file, std::size_t offset) {
    // A chunk begins with four letters and then its length in four bytes, high byte first. The
    // caller must pass the offset of the letters, not of the data.
    const std::size_t length = std::size_t{file.at(offset + 4)} << 24 | std::size_t{file.at(offset + 5)} << 16 |
                               std::size_t{file.at(offset + 6)} << 8 | file.at(offset + 7);
    return {file.begin() + static_cast<std::ptrdiff_t>(offset + 8),
            file.begin() + static_cast<std::ptrdiff_t>(offset + 8 + length)};
}

// Four letters, four length bytes and six bytes of data.
constexpr std::size_t kHeaderSize = 14;

RVNote readNote(Tick pos, Tick len, std::int64_t pitch, std::int64_t vel, std::int64_t track) {
    return {.pos = pos, .len = len, .pitch = pitch, .vel = vel, .sel = false, .track = track};
}

TEST(SmfWriter, WritesWhatTheReaderReadsBack) {
    const MidiTrack tracks[] = {
        {.name = "Melody", .program = 40, .notes = {{0, 480, 72, 90}, {480, 240, 74, 60}, {1440, 960, 76, 127}}},
        {.name = "Empty", .program = 0, .notes = {}},
        {.name = "Bass", .program = 32, .notes = {{0, 1920, 36, 70}}},
    };
    // These tempos come to 600000 and 750000 microseconds a quarter, whole numbers, so they
    // survive the trip exactly and can be compared for equality.
    const std::vector<RVTempo> tempo{{.beat = 0.0, .bpm = 100.0}, {.beat = 4.0, .bpm = 80.0}};
    const std::vector<RVTimeSig> timesig{{.beat = 0.0, .num = 3, .den = 4}, {.beat = 3.0, .num = 7, .den = 8}};
    const Result<RVSMF, RVSMFError> file = rvParseSMF(encoded(tracks, tempo, timesig));
    ASSERT_TRUE(file);
    // The bass is in track 3 because the empty track before it is written too and takes number 2.
    // Notes come back track by track, not sorted by time across tracks.
    EXPECT_THAT(file->notes, ElementsAre(readNote(0, 480, 72, 90, 1), readNote(480, 240, 74, 60, 1),
                                         readNote(1440, 960, 76, 127, 1), readNote(0, 1920, 36, 70, 3)));
    EXPECT_THAT(file->tempo, ElementsAreArray(tempo));
    EXPECT_THAT(file->timesig, ElementsAreArray(timesig));
}

TEST(SmfWriter, LaysOutTheHeaderAndTheConductor) {
    // Two tracks and the conductor make the count 3 in the header; 0x01E0 is 480 ticks a quarter.
    const Bytes file = encoded(std::vector<MidiTrack>(2));
    EXPECT_THAT(Bytes(file.begin(), file.begin() + kHeaderSize),
                ElementsAre('M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 3, 0x01, 0xE0));
    // 120 bpm is 500000 microseconds a quarter; 6/8 has the denominator 2 to the power 3.
    EXPECT_THAT(chunkData(file, kHeaderSize),
                ElementsAre(0, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20, 0, 0xFF, 0x58, 4, 6, 3, 0x18, 8, 0, 0xFF, 0x2F, 0));

    // Without tempos and signatures the conductor is still there, with nothing but its
    // end-of-track event.
    const Bytes bare = encoded({}, {}, {});
    EXPECT_THAT(chunkData(bare, kHeaderSize), ElementsAre(0, 0xFF, 0x2F, 0));
}

TEST(SmfWriter, WritesEveryNoteAsItCanSound) {
    // Each note is out of range in some way or touches another: velocity 0, which a reader would
    // take for a release, becomes 1, and 200 becomes 127, as does program 300. Pitch 200 becomes
    // 200 - 128 = 72. The lengths 0 and -5 both become one tick. The notes are also out of time
    // order, which the writer has to sort out.
    const MidiTrack track{.name = "é",
                          .program = 300,
                          .notes = {{480, 0, 60, 0}, {480, -5, 200, 200}, {0, 480, 62, 64}, {480, 480, 62, 64}}};
    const Bytes file = encoded(std::span(&track, 1), {}, {});
    // The bare conductor takes 8 bytes of chunk header and 4 of data, so the track starts at byte
    // 26.
    const std::size_t trackChunk = kHeaderSize + 8 + 4;
    // Gaps are written seven bits a byte: 0x83 0x60 is 3 x 128 + 96 = 480 ticks, and 0x83 0x5F is
    // 479, from the releases at tick 481 to the one at 960.
    EXPECT_THAT(chunkData(file, trackChunk), ElementsAre(0, 0xFF, 0x03, 2, 0xC3, 0xA9,  // the name's UTF-8 bytes
                                                         0, 0xC0, 127,                  //
                                                         0, 0x90, 62, 64,               //
                                                         0x83, 0x60, 0x80, 62, 64,      // ends before it starts again
                                                         0, 0x90, 60, 1,                //
                                                         0, 0x90, 72, 127,              // pitch 200 keeps its low bits
                                                         0, 0x90, 62, 64,               //
                                                         1, 0x80, 60, 64,               // a length of 0 lasts a tick
                                                         0, 0x80, 72, 64,               //
                                                         0x83, 0x5F, 0x80, 62, 64,      //
                                                         0, 0xFF, 0x2F, 0));
}

TEST(SmfWriter, RefusesWhatTheFormatCannotHold) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // The first note ends at tick 1, so the gap to the second is 0x0FFFFFFF + 1, one more than
    // four length bytes hold. In the next track it is exactly 0x0FFFFFFF.
    const MidiTrack farApart{.name = "", .program = 0, .notes = {{0, 1, 60, 80}, {0x0FFFFFFF + 2, 1, 60, 80}}};
    const MidiTrack closeEnough{.name = "", .program = 0, .notes = {{0, 1, 60, 80}, {0x0FFFFFFF + 1, 1, 60, 80}}};
    // Start plus length would pass the largest 64-bit tick, so an end worked out by plain addition
    // would overflow.
    const MidiTrack endsBeyond64Bits{
        .name = "", .program = 0, .notes = {{std::numeric_limits<Tick>::max() - 1, 5, 60, 80}}};
    // A tempo is stored as microseconds a quarter in three bytes. The largest, 0xFFFFFF, is about
    // 3.58 bpm, so 3.5 bpm in the table below is already too slow.
    const RVTempo slowest{.beat = 0.0, .bpm = 60'000'000.0 / 0xFFFFFF};
    // The numerator has one byte, and 2 to the 62 is the largest power of two that a signed 64-bit
    // denominator holds.
    const RVTimeSig widest{.beat = 0.0, .num = 255, .den = std::int64_t{1} << 62};
    EXPECT_TRUE(encodeSMF({}, {}, std::span(&closeEnough, 1)));
    EXPECT_TRUE(encodeSMF(std::span(&slowest, 1), std::span(&widest, 1), {}));
    // The header counts tracks in 16 bits, and the conductor takes one of the 65535.
    EXPECT_TRUE(encodeSMF({}, {}, std::vector<MidiTrack>(65534)));

    struct Case {
        std::vector<RVTempo> tempo;
        std::vector<RVTimeSig> timesig;
        std::vector<MidiTrack> tracks;
        std::string_view reason;
    };
    // Each row breaks one limit and leaves the other lists empty or valid, so the reason can come
    // from that limit alone. At 1e300 bpm a quarter would last far less than one microsecond, the
    // smallest step that the format has.
    const Case cases[] = {
        {{}, {}, {farApart}, "a gap between two events is too long for a MIDI file"},
        {{}, {}, {endsBeyond64Bits}, "a gap between two events is too long for a MIDI file"},
        {{{.beat = toBeats(0x0FFFFFFF + 1), .bpm = 120}},
         {},
         {},
         "a gap between two events is too long for a MIDI file"},
        {{}, {}, std::vector<MidiTrack>(65535), "more than 65534 tracks"},
        {{{.beat = 0, .bpm = 0}}, {}, {}, "a tempo is out of range"},
        {{{.beat = 0, .bpm = -120}}, {}, {}, "a tempo is out of range"},
        {{{.beat = 0, .bpm = nan}}, {}, {}, "a tempo is out of range"},
        {{{.beat = 0, .bpm = 3.5}}, {}, {}, "a tempo is out of range"},
        {{{.beat = 0, .bpm = 1e300}}, {}, {}, "a tempo is out of range"},
        {{}, {{.beat = 0, .num = 4, .den = 0}}, {}, "a time signature is out of range"},
        {{}, {{.beat = 0, .num = 4, .den = -4}}, {}, "a time signature is out of range"},
        {{}, {{.beat = 0, .num = 256, .den = 4}}, {}, "a time signature is out of range"},
        {{}, {{.beat = 0, .num = -1, .den = 4}}, {}, "a time signature is out of range"},
    };
    for (const Case& refused : cases) {
        const EncodedSMF file = encodeSMF(refused.tempo, refused.timesig, refused.tracks);
        // This has to stop the test: error() may be asked only of a result that holds no file.
        ASSERT_FALSE(file) << refused.reason;
        EXPECT_EQ(file.error(), refused.reason);
    }
}

TEST(SmfWriter, LeavesTheFileAloneWhenTheContentDoesNotFit) {
    const test::Sandbox folder;
    folder.write("take.mid", "before");
    const RVTempo stopped{.beat = 0, .bpm = 0};
    // The content must be found unfit before the target is opened for writing, or the old bytes
    // would be lost.
    EXPECT_FALSE(vWriteSMF(folder.path("take.mid"), std::span(&stopped, 1), {}, {}));
    EXPECT_EQ(folder.read("take.mid"), "before");

    // The same path now takes valid content, which shows that an existing file is replaced and
    // that the refusal came from the tempo.
    EXPECT_TRUE(vWriteSMF(folder.path("take.mid"), kTempo, kSignature, {}));
    EXPECT_TRUE(rvParseSMF(*platform::readBytes(folder.path("take.mid"))));
    // A missing folder is not created; the failure comes back as false, as it does for unfit
    // content.
    EXPECT_FALSE(vWriteSMF(folder.path("missing/take.mid"), kTempo, kSignature, {}));
}

}  // namespace
}  // namespace rilvo::veltrain
