/*
 * Feeds tab-separated event list text to the reader and checks which lines become notes or
 * regions, and with what values. Tabs divide the columns, while spaces divide the four numbers of
 * a position or length. A line of the wrong shape gives no entry instead of an error, so the
 * refusal tests look for an empty list. A note may also draw on the line below it, which can
 * supply its release velocity; without one the value is 64.
 */
#include "engine/daw/logic_text.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>

namespace rilvo {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// A note line as Logic Pro copies it: empty columns, then position, "Note", channel, pitch, velocity and length.
std::string noteLine(std::string_view pos, std::string_view pitch = "C3", std::string_view len = "0 1 0 0",
                     std::string_view velocity = "100") {
    return " \t  \t " + std::string(pos) + " \t Note\t 1\t " + std::string(pitch) + "\t " + std::string(velocity) +
           "\t " + std::string(len) + "\t";
}

const LogicTextNote kMiddleC{
    .pos = {1, 1, 1, 1}, .len = {0, 1, 0, 0}, .channel = 1, .pitch = 60, .vel = 100, .relVel = 64};

TEST(LogicText, ReadsANoteLineWithItsNumbersAsWritten) {
    EXPECT_THAT(LogicText::notes(noteLine("1 1 1 1")), ElementsAre(kMiddleC));
    // Signs are read, and position and channel are not held to a musical range: beat -2, tick 0
    // and channel -7 come through unchanged. G8 is the highest pitch, 127.
    EXPECT_THAT(LogicText::notes(" \t 3 -2 +4 0\t Note\t -7\t G8\t 0\t 1 2 3 4\n"),
                ElementsAre(LogicTextNote{
                    .pos = {3, -2, 4, 0}, .len = {1, 2, 3, 4}, .channel = -7, .pitch = 127, .vel = 0, .relVel = 64}));
    // The key joins position, length, channel, pitch and velocity. The release velocity is left
    // out, so notes that differ just in it share a key.
    EXPECT_EQ(kMiddleC.key(), "[1, 1, 1, 1]|[0, 1, 0, 0]|1|60|100");
    EXPECT_EQ(
        (LogicTextNote{.pos = {1, -1, 1, 1}, .len = {0, 0, 0, -5}, .channel = 2, .pitch = 61, .vel = -3, .relVel = 9})
            .key(),
        "[1, -1, 1, 1]|[0, 0, 0, -5]|2|61|-3");
}

TEST(LogicText, ReadsLinesThatEndInACarriageReturnAsOthers) {
    const std::string lines = noteLine("1 1 1 1") + "\n" + noteLine("2 1 1 1", "D3", "0 0 1 0");
    std::string crlf = noteLine("1 1 1 1") + "\r\n" + noteLine("2 1 1 1", "D3", "0 0 1 0") + "\r\n";
    // One text ends without a line break and the other with one, so equal results show that
    // neither the carriage returns nor a final line break add or alter a note.
    EXPECT_EQ(LogicText::notes(crlf), LogicText::notes(lines));
    EXPECT_EQ(LogicText::notes(crlf).size(), 2);
    const std::string region = " \t  \t 1 1 1 1 \t Take\t 3\t 4 0 0 0\t";
    EXPECT_EQ(LogicText::regions(region + "\r\n" + region + "\r\n"), LogicText::regions(region + "\n" + region));
    EXPECT_EQ(LogicText::regions(region + "\r\n").size(), 1);
}

TEST(LogicText, SkipsNoteLinesOfAnotherShape) {
    // Each entry spoils a line that would otherwise be read. The velocity 9223372036854775808 is
    // one above the largest signed 64-bit number, and in this column an overflow rejects the line.
    for (const std::string& line : {
             std::string("Note\t 1\t C3\t 100\t 0 1 0 0"),      // no position before the word
             std::string(" \t 1 1 1 1\t Note\t 1\t C3\t 100"),  // no length
             noteLine("1 1 1"),                                 // three numbers
             noteLine("1 1 1 1 1"),                             // five numbers
             noteLine("1 1 1 1", "C"),                          // no octave
             noteLine("1 1 1 1", "C 3"),                        // a space in the name
             noteLine("1 1 1 1", "G#8"),                        // 128
             noteLine("1 1 1 1", "C9223372036854775807"),       // an octave that overflows
             noteLine("1 1 1 1", "C3", "0 1 0 0", "loud"),      // a velocity that is no number
             noteLine("1 1 1 1", "C3", "0 1 0 0", "9223372036854775808"),
             std::string(" \t 1 1 1 1\t note\t 1\t C3\t 100\t 0 1 0 0"),  // the word is case-sensitive
         }) {
        SCOPED_TRACE(line);
        EXPECT_THAT(LogicText::notes(line), IsEmpty());
    }
    EXPECT_THAT(LogicText::notes(""), IsEmpty());
}

TEST(LogicText, PassesOverWordsAndOverflowingNumbersInAQuad) {
    // The four numbers are counted after dropping what cannot be read: 1 1 x 1 1 still leaves four
    // ones, whereas five readable numbers would reject the line.
    EXPECT_THAT(LogicText::notes(noteLine("1 1 x 1 1")), ElementsAre(kMiddleC));
    EXPECT_THAT(LogicText::notes(noteLine("1  1 99999999999999999999 1   1")), ElementsAre(kMiddleC));
    // The largest 64-bit value still fits, so it is kept as the beat and not passed over.
    const std::vector<LogicTextNote> huge = LogicText::notes(noteLine("1 9223372036854775807 1 1"));
    ASSERT_EQ(huge.size(), 1);
    EXPECT_EQ(huge[0].pos[1], 9223372036854775807);
}

TEST(LogicText, TakesTheReleaseVelocityFromTheLineBelow) {
    // Gives one entry per note read, so the number of entries also shows which lines were taken as
    // notes.
    const auto releaseOf = [](const std::string& text) {
        std::vector<std::int64_t> velocities;
        for (const LogicTextNote& note : LogicText::notes(text)) velocities.push_back(note.relVel);
        return velocities;
    };
    const std::string note = noteLine("1 1 1 1");
    // The value 40 is found beyond an empty column. The second note has no release line of its own
    // and keeps 64.
    EXPECT_THAT(releaseOf(note + "\n \t \t Rel Vel\t \t 40\t\n" + note), ElementsAre(40, 64));
    // A word in place of the number leaves 64, and so does a Rel Vel without tabs around it; the
    // note after it is still read in both cases.
    EXPECT_THAT(releaseOf(note + "\n \t \t Rel Vel\t soft\t\n" + note), ElementsAre(64, 64));
    EXPECT_THAT(releaseOf(note + "\nRel Vel 40\n" + note), ElementsAre(64, 64));
    // A release line is consumed even when it would read as a note; after a skipped line it is a line of its own.
    EXPECT_THAT(releaseOf(note + "\n" + note + " Rel Vel\t 12\n" + note), ElementsAre(12, 64));
    // The first line has three position numbers and is skipped, so the second is not taken as its
    // release line. It reads as a note and its two extra columns are ignored.
    EXPECT_THAT(releaseOf(noteLine("1 1 1") + "\n" + note + " Rel Vel\t 12"), ElementsAre(64));
}

TEST(LogicText, ReadsNoteNames) {
    // A pitch is (octave + 2) * 12 plus the semitone of the letter, plus one per sharp and minus
    // one per flat: D##3 is 60 + 2 + 2 = 64, and C#b#3 is 60 + 1 - 1 + 1 = 61. H and B both stand
    // for semitone 11, and in bb3 the first b is the letter, the second a flat. Results outside 0
    // to 127 give no value, as with Cb-2 at -1. The last two octaves fit in 64 bits, but the pitch
    // computed from them would not.
    const std::pair<std::string_view, std::optional<std::int64_t>> cases[] = {
        {"C3", 60},
        {"c3", 60},
        {" C3 ", 60},
        {"H3", 71},
        {"h3", 71},
        {"B3", 71},
        {"D##3", 64},
        {"A#3", 70},
        {"Bb3", 70},
        {"bb3", 70},
        {"E#3", 65},
        {"Cb3", 59},
        {"C-2", 0},
        {"G8", 127},
        {"C\u266F3", 61},
        {"D\u266D3", 61},
        {"C#b#3", 61},
        {"C+3", 60},
        {"Cb-2", {}},
        {"G#8", {}},
        {"C", {}},
        {"C 3", {}},
        {"X3", {}},
        {"", {}},
        {"3", {}},
        {"C3x", {}},
        {"\u00C73", {}},
        {"C-", {}},
        {"C9223372036854775807", {}},
        {"C-9223372036854775808", {}},
    };
    for (const auto& [name, pitch] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(LogicText::pitch(name), pitch);
    }
}

TEST(LogicText, ReadsRegionLines) {
    EXPECT_THAT(LogicText::regions(" \t  \t 5 1 1 1 \t Piano\t 2\t 4 0 0 0\t"),
                ElementsAre(LogicRegionLine{.pos = {5, 1, 1, 1}, .name = "Piano", .track = 2, .len = {4, 0, 0, 0}}));
    // Track and length are the last two columns. What lies between position and track forms the
    // name, joined by single spaces with the empty column dropped.
    EXPECT_THAT(LogicText::regions("1 1 1 1\tGrand\t\tPiano\t take\t -3\t 0 2 0 0"),
                ElementsAre(LogicRegionLine{
                    .pos = {1, 1, 1, 1}, .name = "Grand Piano take", .track = -3, .len = {0, 2, 0, 0}}));
}

TEST(LogicText, SkipsLinesThatAreNoRegion) {
    // The first two lines have the columns of a region and are refused for the words Note and Rel
    // Vel. The others lack a column or a number.
    for (const std::string& line : {
             noteLine("1 1 1 1"),
             std::string("1 1 1 1\t Rel Vel\t 2\t 4 0 0 0"),
             std::string("1 1 1 1\t Piano\t 4 0 0 0"),
             std::string("1 1 1\t Piano\t 2\t 4 0 0 0"),
             std::string("1 1 1 1\t Piano\t two\t 4 0 0 0"),
             std::string("1 1 1 1\t Piano\t 2\t 4 0 0"),
         }) {
        SCOPED_TRACE(line);
        EXPECT_THAT(LogicText::regions(line), IsEmpty());
    }
    // Without the space before the word, a note line reads as a region whose name runs from "Note" to the pitch.
    EXPECT_THAT(
        LogicText::regions("1 1 1 1\tNote\t 1\t C3\t 100\t 0 1 0 0"),
        ElementsAre(LogicRegionLine{.pos = {1, 1, 1, 1}, .name = "Note 1 C3", .track = 100, .len = {0, 1, 0, 0}}));
}

}  // namespace
}  // namespace rilvo
