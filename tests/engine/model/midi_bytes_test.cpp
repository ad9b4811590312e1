/*
 * Pins down how timed events become the bytes of one track and how the end of a note is computed.
 * trackData orders the events, writes the gap before each as a variable-length number and closes
 * with an end-of-track event. Both functions give an empty result when a number leaves its range.
 */
#include "engine/model/midi_bytes.hpp"

#include <limits>

#include <gmock/gmock.h>

namespace rilvo::midi {
namespace {

using testing::ElementsAre;

TEST(TrackData, OrdersEventsByTickThenRankThenAsGiven) {
    // The list is unsorted, and sorting by tick and rank alone does not settle it: 60 must stay
    // before 48 and 62 before 64, which takes a stable order.
    const TimedEvent events[] = {
        {.tick = 10, .rank = 1, .bytes = {kNoteOn, 62, 90}}, {.tick = 10, .rank = 0, .bytes = {kNoteOff, 60, 0}},
        {.tick = 0, .rank = 1, .bytes = {kNoteOn, 60, 80}},  {.tick = 10, .rank = 1, .bytes = {kNoteOn, 64, 70}},
        {.tick = 10, .rank = 0, .bytes = {kNoteOff, 48, 0}},
    };
    EXPECT_THAT(*trackData(events), ElementsAre(0, kNoteOn, 60, 80,   //
                                                10, kNoteOff, 60, 0,  // a note ends before the next begins
                                                0, kNoteOff, 48, 0,   //
                                                0, kNoteOn, 62, 90,   // one rank keeps the order given
                                                0, kNoteOn, 64, 70,   //
                                                0, kMeta, kMetaEndOfTrack, 0));
}

TEST(TrackData, CountsFromTickZeroAndWritesAnEarlierEventAtDeltaZero) {
    EXPECT_THAT(*trackData({}), ElementsAre(0, kMeta, kMetaEndOfTrack, 0));
    // 480 is 3 * 128 + 96, so the delta takes two bytes: 0x80 | 3 = 0x83, then 96 = 0x60.
    const TimedEvent late{.tick = 480, .rank = 0, .bytes = {kNoteOn, 60, 80}};
    EXPECT_THAT(*trackData(std::span(&late, 1)),
                ElementsAre(0x83, 0x60, kNoteOn, 60, 80, 0, kMeta, kMetaEndOfTrack, 0));
    const TimedEvent early{.tick = -5, .rank = 0, .bytes = {kNoteOn, 60, 80}};
    EXPECT_THAT(*trackData(std::span(&early, 1)), ElementsAre(0, kNoteOn, 60, 80, 0, kMeta, kMetaEndOfTrack, 0));
}

TEST(TrackData, RefusesAGapThatNoDeltaTimeReaches) {
    constexpr std::int64_t kFar = std::numeric_limits<std::int64_t>::max();
    const TimedEvent reachable[] = {{.tick = 0, .rank = 0, .bytes = {kNoteOn, 60, 80}},
                                    {.tick = kMaxDeltaTime, .rank = 0, .bytes = {kNoteOff, 60, 0}}};
    const TimedEvent tooFar[] = {{.tick = 0, .rank = 0, .bytes = {kNoteOn, 60, 80}},
                                 {.tick = kMaxDeltaTime + 1, .rank = 0, .bytes = {kNoteOff, 60, 0}}};
    // These ticks lie nearly 2^64 apart, so a plain signed subtraction would overflow before the
    // gap could be compared with kMaxDeltaTime.
    const TimedEvent beyond64Bits[] = {{.tick = -kFar, .rank = 0, .bytes = {kNoteOn, 60, 80}},
                                       {.tick = kFar, .rank = 0, .bytes = {kNoteOff, 60, 0}}};
    EXPECT_TRUE(trackData(reachable));
    EXPECT_FALSE(trackData(tooFar));
    EXPECT_FALSE(trackData(beyond64Bits));
}

TEST(NoteOffTick, LastsAtLeastOneTickAndGivesNothingBeyond64Bits) {
    EXPECT_EQ(noteOffTick(480, 120), 600);
    // At equal ticks a note-off of lower rank is written before a note-on, so an end on the start
    // tick could come ahead of its own note.
    EXPECT_EQ(noteOffTick(480, 0), 481);
    EXPECT_EQ(noteOffTick(480, -30), 481);
    EXPECT_EQ(noteOffTick(std::numeric_limits<std::int64_t>::max(), 1), std::nullopt);
}

}  // namespace
}  // namespace rilvo::midi
