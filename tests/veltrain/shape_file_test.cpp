/*
 * Tests shapedCopy from bytes to bytes: small MIDI files are put together by hand, shaped, and
 * read back with rvParseSMF. The result has two levels, and the tests keep them apart: no copy at
 * all when the source cannot be read, and a copy whose `file` holds an error when the source was
 * read but cannot be written again. The track names are looked up in the raw bytes.
 */
#include "veltrain/shape_file.hpp"

#include <gmock/gmock.h>

#include "engine/model/smf_reader.hpp"

namespace rilvo::veltrain {
namespace {

using testing::ElementsAre;
using testing::Field;

// Each element becomes one track chunk, in order, so its index is the track number that the reader
// gives its notes.
Bytes fileOf(const std::vector<Bytes>& tracks, std::int64_t division = 480) {
    Bytes file = midi::fileHeader({.format = 1, .trackCount = std::ssize(tracks), .division = division});
    for (const Bytes& track : tracks) midi::appendChunk(file, midi::kTrackChunk, track);
    return file;
}

/// Eighths at one velocity on the second channel, with a controller between them.
Bytes eighths(int count, std::uint8_t pitch) {
    // 0xC1 is a program change on the second channel, here to program 20.
    Bytes track{0, 0xC1, 20};
    for (int note = 0; note < count; ++note) {
        const auto velocity = static_cast<std::uint8_t>(note % 4 == 0 ? 100 : 70);
        // The controller comes 120 ticks after the note starts and the release 120 later: 240
        // ticks, an eighth at 480 a quarter. The next note starts at that same tick.
        track.insert(track.end(), {0, 0x91, pitch, velocity, 120, 0xB1, 7, 90, 120, 0x81, pitch, 0});
    }
    return track;
}

// The denominator is stored as a power of two, so (3, 2) means 3/4.
Bytes withSignature(std::uint8_t numerator, std::uint8_t exponent) {
    return {0, 0xFF, 0x58, 4, numerator, exponent, 24, 8};
}

/// The track-name events, in file order.
std::vector<std::string> trackNames(const Bytes& file) {
    std::vector<std::string> names;
    // A plain scan for the event's first two bytes, not a parse. It takes the length as a single
    // byte, which holds for names under 128 bytes.
    for (std::size_t at = 0; at + 3 < file.size(); ++at) {
        if (file[at] == 0xFF && file[at + 1] == midi::kMetaTrackName) {
            names.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at + 3),
                               file.begin() + static_cast<std::ptrdiff_t>(at + 3 + file[at + 2]));
        }
    }
    return names;
}

TEST(ShapedCopy, KeepsTheNotesOfEachTrackUnderItsNumber) {
    // Track 0 has just the signature and track 2 nothing; the notes are in tracks 1 and 3, 24 + 12
    // = 36 of them.
    const Bytes source = fileOf({withSignature(3, 2), eighths(24, 67), {}, eighths(12, 48)});
    const std::optional<ShapedCopy> copy = shapedCopy(source, 1.0, RVVelParams::trained);
    ASSERT_TRUE(copy);
    ASSERT_TRUE(copy->file) << copy->file.error();
    EXPECT_EQ(copy->notes, 36U);
    EXPECT_GT(copy->changed, 0U);

    const Bytes& written = *copy->file;
    // Bytes 10 and 11 of the header hold the track count, high byte first.
    EXPECT_EQ(written.at(11), 3) << "the conductor and two tracks";
    EXPECT_THAT(trackNames(written), ElementsAre("Track 1", "Track 3"));
    const Result<RVSMF, RVSMFError> readBack = rvParseSMF(written);
    ASSERT_TRUE(readBack);
    const Result<RVSMF, RVSMFError> original = rvParseSMF(source);
    // The loop below indexes both lists with one counter, so their sizes must match first.
    ASSERT_EQ(readBack->notes.size(), original->notes.size());
    for (std::size_t index = 0; index < original->notes.size(); ++index) {
        const RVNote& before = original->notes[index];
        const RVNote& after = readBack->notes[index];
        EXPECT_EQ(std::tie(after.pos, after.len, after.pitch), std::tie(before.pos, before.len, before.pitch));
        // The empty track is not written: source track 3 keeps its number in its name but comes
        // back as the second track after the conductor.
        EXPECT_EQ(after.track, before.track == 1 ? 1 : 2);
    }
    EXPECT_THAT(readBack->timesig, ElementsAre(RVTimeSig{.beat = 0.0, .num = 3, .den = 4}));
    EXPECT_THAT(readBack->tempo, ElementsAre(RVTempo{.beat = 0.0, .bpm = 120.0}));
}

TEST(ShapedCopy, AtAmountZeroChangesNothing) {
    const std::optional<ShapedCopy> copy = shapedCopy(fileOf({eighths(16, 60)}), 0.0, RVVelParams::trained);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->changed, 0U);
    const Result<RVSMF, RVSMFError> readBack = rvParseSMF(*copy->file);
    EXPECT_THAT(readBack->notes, testing::Each(Field(&RVNote::vel, testing::AnyOf(100, 70))));
    // The source has no signature, and the copy reads back as 4/4.
    EXPECT_THAT(readBack->timesig, ElementsAre(RVTimeSig{.beat = 0.0, .num = 4, .den = 4}));
}

TEST(ShapedCopy, ReadsNothingFromDamagedBytes) {
    const Bytes whole = fileOf({eighths(8, 60)});
    // With five bytes gone, the last chunk is shorter than the length it declares.
    EXPECT_FALSE(shapedCopy(Bytes(whole.begin(), whole.end() - 5), 1.0, RVVelParams::trained));
    EXPECT_FALSE(shapedCopy(Bytes{'R', 'I', 'F', 'F'}, 1.0, RVVelParams::trained));
    EXPECT_FALSE(shapedCopy(Bytes{}, 1.0, RVVelParams::trained));
}

TEST(ShapedCopy, NamesWhatAFileCannotHold) {
    // A signature whose denominator no integer holds, and a gap that is fine at 1 tick a quarter but not at 480.
    Bytes longGap{0, 0x90, 60, 80};
    // 0x0FFFFFFF is the longest gap that four length bytes can hold. At one tick a quarter it is
    // 268435455 quarters, which at 480 ticks each is far beyond that limit.
    midi::appendVariableLength(longGap, 0x0FFFFFFF);
    longGap.insert(longGap.end(), {0x80, 60, 0});
    struct Case {
        Bytes source;
        std::string_view reason;
    };
    const Case cases[] = {
        {fileOf({withSignature(4, 100), eighths(4, 60)}), "a time signature is out of range"},
        {fileOf({longGap}, 1), "a gap between two events is too long for a MIDI file"},
    };
    for (const Case& unwritable : cases) {
        const std::optional<ShapedCopy> copy = shapedCopy(unwritable.source, 1.0, RVVelParams::trained);
        // The copy itself must exist here, unlike for damaged bytes: the source was readable, and
        // the error sits in `file`.
        ASSERT_TRUE(copy) << unwritable.reason;
        ASSERT_FALSE(copy->file) << unwritable.reason;
        EXPECT_EQ(copy->file.error(), unwritable.reason);
    }
}

}  // namespace
}  // namespace rilvo::veltrain
