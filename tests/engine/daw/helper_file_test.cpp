/*
 * Builds small MIDI files with `LogicPlan::helperFile` and compares them byte by byte, reads one
 * back through `rvParseSMF`, and checks which notes are refused. All plans come from `planInBar2`.
 * Positions in the file count from the start of bar 1 at 960 ticks per quarter note, the same unit
 * as the notes passed in, so the expected bytes need no rescaling.
 */
#include <cstdint>
#include <vector>

#include <gmock/gmock.h>

#include "engine/daw/logic_plan.hpp"
#include "engine/model/midi_bytes.hpp"
#include "engine/model/smf_reader.hpp"

namespace rilvo {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

/// A plan whose region starts 240 ticks into bar 2.
LogicPlan planInBar2() {
    return *LogicPlan::make(
        {}, {},
        LogicTimeMap(
            {.division = 240, .originBar = 2, .regionStart = 240, .sigs = {{0, 4, 4}}, .tempo = {{0, 120.0}}}));
}

// One 4/4 bar of 3840 ticks at 960 per quarter note, plus the 240 into bar 2, gives 4080.
constexpr Tick kRegionStart = 3840 + 240;

// Format 0 with one track and a division of 0x03C0, which is 960 ticks per quarter note.
const std::vector<std::uint8_t> kHeader = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x03, 0xC0};

Bytes fileOf(const std::vector<LogicNoteTicks>& notes) {
    const Result<Bytes, LogicPlan::Problem> file = planInBar2().helperFile(notes);
    EXPECT_TRUE(file);
    return file ? *file : Bytes{};
}

/// The track data, after the 14 bytes of the header and the 8 of the track chunk's own.
std::vector<std::uint8_t> trackOf(const Bytes& file) {
    return {file.begin() + 22, file.end()};
}

TEST(HelperFile, OpensWithTheControllerAndNothingElseWithoutNotes) {
    const Bytes file = fileOf({});
    EXPECT_THAT(std::vector(file.begin(), file.begin() + 14), ElementsAreArray(kHeader));
    EXPECT_THAT(std::vector(file.begin() + 14, file.end()),
                ElementsAre('M', 'T', 'r', 'k', 0, 0, 0, 8, 0x00, 0xB0, 0x77, 0x00, 0x00, 0xFF, 0x2F, 0x00));
}

TEST(HelperFile, EndsANoteBeforeTheNextOneBeginsOnTheSameTick) {
    // Deltas are variable-length numbers: 4080 = 31 × 128 + 112 becomes 0x9F 0x70. At the shared
    // tick the off must precede the on, or it would silence the note that just began on the same
    // pitch.
    const Bytes file = fileOf({{kRegionStart, 480, 1, 60, 100, 64}, {kRegionStart + 480, 200, 1, 60, 90, 10}});
    EXPECT_THAT(trackOf(file), ElementsAre(0x00, 0xB0, 0x77, 0x00,        // controller
                                           0x9F, 0x70, 0x90, 0x3C, 0x64,  // 4080 ticks later, on
                                           0x83, 0x60, 0x80, 0x3C, 0x40,  // 480 later, off
                                           0x00, 0x90, 0x3C, 0x5A,        // at once, on again
                                           0x81, 0x48, 0x80, 0x3C, 0x0A,  // 200 later, off
                                           0x00, 0xFF, 0x2F, 0x00));
}

TEST(HelperFile, KeepsChannelsAndVelocitiesWithinTheirBytes) {
    // Channels 0 and 17 become 1 and 16, and lengths 0 and -5 become one tick. Velocity 0 is
    // raised to 1, since a note-on with velocity 0 means note-off; 300 is lowered to 127, and
    // release velocities 200 and -1 become 127 and 0.
    const Bytes file = fileOf({{kRegionStart, 0, 0, 60, 0, 200}, {kRegionStart, -5, 17, 61, 300, -1}});
    EXPECT_THAT(trackOf(file), ElementsAre(0x00, 0xB0, 0x77, 0x00, 0x9F, 0x70, 0x90, 0x3C, 0x01, 0x00, 0x9F, 0x3D, 0x7F,
                                           0x01, 0x80, 0x3C, 0x7F, 0x00, 0x8F, 0x3D, 0x00, 0x00, 0xFF, 0x2F, 0x00));
}

TEST(HelperFile, HoldsItsNotesWhenReadBack) {
    const std::vector<LogicNoteTicks> notes = {{kRegionStart + 960, 480, 1, 64, 70, 64},
                                               {kRegionStart, 960, 1, 60, 100, 64},
                                               {kRegionStart, 1920, 3, 48, 50, 0}};
    const Result<RVSMF, RVSMFError> read = rvParseSMF(fileOf(notes));
    ASSERT_TRUE(read);
    std::vector<RVNote> expected;
    expected.reserve(notes.size());
    for (const LogicNoteTicks& note : notes) {
        // The reader counts 480 ticks per quarter note, half of the 960 used here; all values are
        // even, so halving loses nothing.
        expected.push_back(
            {.pos = note.pos / 2, .len = note.len / 2, .pitch = note.pitch, .vel = note.vel, .sel = false, .track = 0});
    }
    EXPECT_THAT(read->notes, testing::UnorderedElementsAreArray(expected));
    EXPECT_TRUE(read->tempo.empty());
    EXPECT_TRUE(read->timesig.empty());
}

TEST(HelperFile, RefusesANoteBeforeTheRegion) {
    const LogicPlan plan = planInBar2();
    EXPECT_TRUE(plan.helperFile(std::vector<LogicNoteTicks>{{kRegionStart, 10, 1, 60, 100, 64}}));
    const Result<Bytes, LogicPlan::Problem> early = plan.helperFile(
        std::vector<LogicNoteTicks>{{kRegionStart, 10, 1, 60, 100, 64}, {kRegionStart - 1, 10, 1, 60, 100, 64}});
    ASSERT_FALSE(early);
    EXPECT_EQ(early.error(), LogicPlan::Problem::overlapsRegionStart);
    EXPECT_THAT(logicProblemText(early.error()),
                testing::StartsWith("A note would land before the start of its region"));
}

TEST(HelperFile, RefusesWhatAFileCannotHold) {
    const LogicPlan plan = planInBar2();
    // 0x0FFFFFFF is the largest number that four variable-length bytes hold. It limits the gap
    // between events, not the position: after an event at tick 4081, `farthest` is 268,435,454
    // ticks away and fits.
    const Tick farthest = kRegionStart + 0x0FFFFFFF;
    EXPECT_TRUE(plan.helperFile(std::vector<LogicNoteTicks>{{kRegionStart, 0x0FFFFFFF, 1, 60, 100, 64}}));
    EXPECT_TRUE(
        plan.helperFile(std::vector<LogicNoteTicks>{{kRegionStart, 1, 1, 60, 100, 64}, {farthest, 1, 1, 61, 100, 64}}));
    // Pitches outside 0 to 127 are refused, not limited as channels and velocities are. With a
    // length of INT64_MAX, adding start and length would overflow, and that too has to end in a
    // plain refusal.
    for (const LogicNoteTicks& note :
         {LogicNoteTicks{kRegionStart, 0x10000000, 1, 60, 100, 64}, LogicNoteTicks{farthest + 2, 1, 1, 60, 100, 64},
          LogicNoteTicks{kRegionStart, INT64_MAX, 1, 60, 100, 64}, LogicNoteTicks{kRegionStart, 1, 1, 128, 100, 64},
          LogicNoteTicks{kRegionStart, 1, 1, -1, 100, 64}}) {
        SCOPED_TRACE(note.key());
        const Result<Bytes, LogicPlan::Problem> file = plan.helperFile(std::vector{note});
        ASSERT_FALSE(file);
        EXPECT_EQ(file.error(), LogicPlan::Problem::position);
    }
}

}  // namespace
}  // namespace rilvo
