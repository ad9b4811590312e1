/*
 * Checks how `LogicTimeMap::calibrate` lines up a note list with an exported file to find the
 * division size, the origin bar and the offset between them. The helpers turn `Played` notes into
 * both forms, `listed` for the event list and `exportOf` for the file, so a test can spoil one
 * side and see whether a map is still found. A second, plain search made of `placedWith`,
 * `everyNoteMatches` and `scanned` serves as the yardstick for random note lists. Listed values
 * count 960 ticks per quarter note and exported ones 480, hence the halving and doubling.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include <gmock/gmock.h>

#include "engine/daw/logic_time_map.hpp"
#include "engine/model/random.hpp"

namespace rilvo {
namespace {

using testing::ElementsAre;

/// At 960 per quarter note, counted from the region's bar; the export holds it at 480 per quarter note.
struct Played {
    Tick pos;
    Tick len;
    std::int64_t pitch = 60;
};

const LogicRegionLine kRegion{.pos = {1, 1, 1, 1}, .name = "R", .track = 1, .len = {1, 0, 0, 0}};

/// The event-list note of a note in 4/4 with sixteenth divisions.
LogicTextNote listed(const Played& note, std::int64_t firstBar = 1) {
    // Bars of 3840, beats of 960 and divisions of 240 are split off in turn. Positions count from
    // 1 and lengths from 0: 1200 is {1, 2, 2, 1} as a position but {0, 1, 1, 0} as a length.
    const auto quad = [](Tick ticks, std::int64_t first) {
        return LogicQuad{ticks / 3840 + first, ticks % 3840 / 960 + first, ticks % 960 / 240 + first,
                         ticks % 240 + first};
    };
    LogicQuad pos = quad(note.pos, 1);
    pos[0] += firstBar - 1;
    return {.pos = pos, .len = quad(note.len, 0), .channel = 1, .pitch = note.pitch, .vel = 80, .relVel = 64};
}

std::vector<LogicTextNote> listed(const std::vector<Played>& notes) {
    std::vector<LogicTextNote> list;
    list.reserve(notes.size());
    for (const Played& note : notes) list.push_back(listed(note));
    return list;
}

/// An export at 120 bpm in 4/4 with a second tempo and signature at beat 8, which show the offset.
RVSMF exportOf(const std::vector<Played>& notes, Tick shift = 0) {
    // Beat 8 is tick 7680 at 960 per quarter note. `shift` moves only the notes, so the second
    // tempo and signature reveal by how much the map corrects for it.
    RVSMF file{.tempo = {{0.0, 120.0}, {8.0, 90.0}}, .timesig = {{0.0, 4, 4}, {8.0, 3, 4}}};
    for (const Played& note : notes) {
        file.notes.push_back({.pos = (note.pos + shift) / 2,
                              .len = note.len / 2,
                              .pitch = note.pitch,
                              .vel = 80,
                              .sel = false,
                              .track = 0});
    }
    return file;
}

const std::vector<Played> kLine = {{0, 480}, {480, 480, 62}, {960, 240}, {1200, 240, 64}, {1440, 960}};

TEST(LogicCalibration, FindsTheMapOfAMatchingExport) {
    // The export holds the notes 1920 ticks later than the list, so the changes at 7680 move back
    // to 5760. Those at beat 0 would fall to -1920 but are kept at 0.
    const std::optional<LogicTimeMap> map = LogicTimeMap::calibrate(kRegion, listed(kLine), exportOf(kLine, 1920));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->division(), 240);
    EXPECT_EQ(map->originBar(), 1);
    EXPECT_EQ(map->regionStart(), 0);
    EXPECT_THAT(map->sigs(), ElementsAre(LogicTimeMap::Sig{0, 4, 4}, LogicTimeMap::Sig{7680 - 1920, 3, 4}));
    EXPECT_THAT(map->tempo(), ElementsAre(LogicTimeMap::Tempo{0, 120.0}, LogicTimeMap::Tempo{7680 - 1920, 90.0}));
}

TEST(LogicCalibration, TriesTheDivisionSizesInTheirOrder) {
    // Every note on a division 1: all sizes place it alike, and the first one wins.
    const std::vector<Played> onBeats = {{0, 960}, {960, 960}, {3840, 960}};
    EXPECT_EQ(LogicTimeMap::calibrate(kRegion, listed(onBeats), exportOf(onBeats))->division(), 240);
    // A note on the third division at 80 ticks: only 80 puts it at tick 160.
    std::vector<LogicTextNote> eighty = listed(onBeats);
    // Division 3 lies two divisions after the beat, 2 × 80 = 160, where a size of 240 would give
    // 480. The length of 12 divisions is 960 at size 80, which matches the export as well.
    eighty[1].pos = {1, 2, 3, 1};
    eighty[1].len = {0, 0, 12, 0};
    const std::optional<LogicTimeMap> map =
        LogicTimeMap::calibrate(kRegion, eighty, exportOf({{0, 960}, {960 + 160, 960}, {3840, 960}}));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->division(), 80);
}

TEST(LogicCalibration, ReadsTheRegionStartWithTheFoundDivision) {
    // The region starts inside bar 3, at beat 2, division 3, tick 5. With 480 per division that is
    // 960 + 960 + 4 = 1924 ticks after the bar line, and 9604 after the start of bar 1.
    const LogicRegionLine region{.pos = {3, 2, 3, 5}, .name = "R", .track = 1, .len = {1, 0, 0, 0}};
    std::vector<LogicTextNote> notes = {listed({0, 960}, 3), listed({1920, 960}, 3)};
    notes[1].pos = {3, 3, 3, 1};  // 1920 + 2 divisions
    const std::optional<LogicTimeMap> map =
        LogicTimeMap::calibrate(region, notes, exportOf({{0, 960}, {1920 + 960, 960}}));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->division(), 480);
    EXPECT_EQ(map->originBar(), 3);
    EXPECT_EQ(map->regionStart(), 960 + 2 * 480 + 4);
    EXPECT_EQ(map->regionStartAbsolute(), 2 * 3840 + 960 + 2 * 480 + 4);
}

TEST(LogicCalibration, AllowsTwoTicksOfStartAndThreeOfLength) {
    const auto calibrates = [](Tick startError, Tick lengthError) {
        std::vector<Played> played = kLine;
        played[2].pos += startError;
        played[3].len += lengthError;
        return LogicTimeMap::calibrate(kRegion, listed(kLine), exportOf(played)).has_value();
    };
    // The export's ticks are doubled, so its errors are even.
    EXPECT_TRUE(calibrates(2, 0));
    EXPECT_TRUE(calibrates(-2, 0));
    EXPECT_FALSE(calibrates(4, 0));
    EXPECT_TRUE(calibrates(0, 2));
    EXPECT_FALSE(calibrates(0, 4));
    std::vector<LogicTextNote> odd = listed(kLine);
    odd[0].len[3] = 3;  // 483 against 480
    EXPECT_TRUE(LogicTimeMap::calibrate(kRegion, odd, exportOf(kLine)));
    // As in `scanned`, the offset lines up the first note exactly, which puts the others 3 ticks
    // off, past the limit of 2.
    odd[0].pos[3] = 4;  // starts 3 ticks late
    EXPECT_FALSE(LogicTimeMap::calibrate(kRegion, odd, exportOf(kLine)));
}

TEST(LogicCalibration, GivesEveryNoteItsOwnExportedNote) {
    const std::vector<Played> unison = {{0, 480}, {0, 480}, {960, 480}};
    EXPECT_TRUE(LogicTimeMap::calibrate(kRegion, listed(unison), exportOf(unison)));
    // Both sides hold three notes, so the count alone cannot expose the mismatch: two listed notes
    // start at 0, and the single exported one there can serve just one of them.
    EXPECT_FALSE(LogicTimeMap::calibrate(kRegion, listed(unison), exportOf({{0, 480}, {960, 480}, {960, 480}})));
}

TEST(LogicCalibration, FindsNoMapWithoutWhatItNeeds) {
    RVSMF noTempo = exportOf(kLine);
    noTempo.tempo.clear();
    EXPECT_FALSE(LogicTimeMap::calibrate(kRegion, listed(kLine), noTempo));
    EXPECT_FALSE(LogicTimeMap::calibrate(kRegion, {}, exportOf({})));
    // The single listed note would find a partner among the five exported ones, yet no map comes
    // back: both sides have to hold equally many.
    EXPECT_FALSE(LogicTimeMap::calibrate(kRegion, listed(std::vector{kLine[0]}), exportOf(kLine)));
    EXPECT_FALSE(LogicTimeMap::calibrate(kRegion, listed(kLine), exportOf(std::vector{kLine[0]})));
    std::vector<Played> otherPitch = kLine;
    otherPitch[4].pitch = 61;
    EXPECT_FALSE(LogicTimeMap::calibrate(kRegion, listed(kLine), exportOf(otherPitch)));
    RVSMF noSignature = exportOf(kLine);
    noSignature.timesig.clear();
    // Leaves a single tempo and no signature; the map then takes 4/4 from tick 0 and reports no
    // changes.
    noSignature.tempo.pop_back();
    const std::optional<LogicTimeMap> fourFour = LogicTimeMap::calibrate(kRegion, listed(kLine), noSignature);
    ASSERT_TRUE(fourFour);
    EXPECT_THAT(fourFour->sigs(), ElementsAre(LogicTimeMap::Sig{0, 4, 4}));
    EXPECT_FALSE(fourFour->hasChanges());
}

TEST(LogicCalibration, FindsNoMapForNumbersBeyondTheLimit) {
    // Bars 0 and 100001 are refused like the huge numbers, whose conversion to ticks would
    // overflow 64 bits.
    for (const LogicQuad pos : {LogicQuad{1, INT64_MAX, 1, 1}, LogicQuad{INT64_MAX, 1, 1, 1}, LogicQuad{0, 1, 1, 1},
                                LogicQuad{100001, 1, 1, 1}}) {
        std::vector<LogicTextNote> notes = listed(kLine);
        notes[1].pos = pos;
        EXPECT_FALSE(LogicTimeMap::calibrate(kRegion, notes, exportOf(kLine)));
    }
    std::vector<LogicTextNote> longNote = listed(kLine);
    longNote[1].len = {0, 0, 0, INT64_MAX};
    EXPECT_FALSE(LogicTimeMap::calibrate(kRegion, longNote, exportOf(kLine)));
    for (const LogicQuad start : {LogicQuad{INT64_MAX, 1, 1, 1}, LogicQuad{1, 1, INT64_MIN, 1}}) {
        const LogicRegionLine far{.pos = start, .name = "R", .track = 1, .len = {1, 0, 0, 0}};
        std::vector<LogicTextNote> notes = listed(kLine);
        for (LogicTextNote& note : notes) note.pos[0] = start[0];
        EXPECT_FALSE(LogicTimeMap::calibrate(far, notes, exportOf(kLine)));
    }
}

/// Under a trial map of bar 1 in 4/4.
std::vector<Played> placedWith(Tick division, std::span<const LogicTextNote> notes) {
    const LogicTimeMap trial =
        LogicTimeMap::simple({.originBar = 1, .num = 4, .den = 4, .division = division, .bpm = 120.0});
    std::vector<Played> placed;
    placed.reserve(notes.size());
    for (const LogicTextNote& note : notes) {
        const Tick pos = *trial.tick(note.pos);
        placed.push_back({pos, *trial.length(note.len, pos), note.pitch});
    }
    return placed;
}

/// Every note, in list order, takes the first unused exported note that is close enough.
bool everyNoteMatches(std::span<const Played> placed, std::span<const Played> exported, Tick offset) {
    // Marks exported notes already taken, so that two listed unisons need two exported ones.
    std::vector<bool> used(exported.size(), false);
    return std::all_of(placed.begin(), placed.end(), [&](const Played& note) {
        for (std::size_t other = 0; other < exported.size(); ++other) {
            const Played& entry = exported[other];
            if (used[other] || entry.pitch != note.pitch) continue;
            if (std::abs(entry.pos + offset - note.pos) > 2 || std::abs(entry.len - note.len) > 3) continue;
            used[other] = true;
            return true;
        }
        return false;
    });
}

/// The scan that the index must agree with: every candidate offset, every note against every exported note. Gives
/// the division size and the offset.
std::optional<std::pair<Tick, Tick>> scanned(std::span<const LogicTextNote> notes, const RVSMF& file) {
    std::vector<Played> exported;
    exported.reserve(file.notes.size());
    for (const RVNote& note : file.notes) exported.push_back({2 * note.pos, 2 * note.len, note.pitch});
    // Stable, so notes with equal starts keep their file order, on which the first-fit choice in
    // `everyNoteMatches` depends.
    std::stable_sort(exported.begin(), exported.end(), [](const Played& a, const Played& b) { return a.pos < b.pos; });
    // Sizes are tried in the order of `divisions` and the first fit returns, so when several sizes
    // fit, the earliest wins, as it must in `calibrate`.
    for (const Tick division : LogicTimeMap::divisions) {
        const std::vector<Played> placed = placedWith(division, notes);
        const Played& first = *std::min_element(placed.begin(), placed.end(),
                                                [](const Played& a, const Played& b) { return a.pos < b.pos; });
        for (const Played& candidate : exported) {
            // Lines the earliest listed note up with this exported one: a start of 0 against 1920
            // gives the offset -1920.
            const Tick offset = first.pos - candidate.pos;
            if (candidate.pitch == first.pitch && everyNoteMatches(placed, exported, offset)) {
                return std::pair{division, offset};
            }
        }
    }
    return std::nullopt;
}

TEST(LogicCalibration, AgreesWithAScanOfEveryNoteAgainstEveryNote) {
    RVRandom random{7};
    const auto draw = [&](std::int64_t count) {
        return static_cast<std::int64_t>(random.next() % static_cast<std::uint64_t>(count));
    };
    int found = 0;
    for (int round = 0; round < 400; ++round) {
        const std::int64_t count = 1 + draw(9);
        std::vector<LogicTextNote> notes;
        RVSMF file{.tempo = {{0.0, 120.0}, {4.0, 60.0}}};
        for (std::int64_t nth = 0; nth < count; ++nth) {
            // Two pitches and few distinct starts make unisons and near misses frequent, the cases
            // in which two searches could pick different partners.
            const std::int64_t pitch = 60 + draw(2);
            const LogicQuad pos{1 + draw(2), 1 + draw(4), 1 + draw(3), 1 + draw(3) * 40};
            const LogicQuad len{0, draw(2), draw(3), draw(5)};
            notes.push_back({.pos = pos, .len = len, .channel = 1, .pitch = pitch, .vel = 80, .relVel = 64});
            const Tick shift = draw(3);
            // Exported starts count 480 per quarter note, so a division is 120 or 60 ticks here,
            // which is 240 or 120 in listed ticks. {1, 2, 3, 41} becomes 480 + 240 + 20 = 740 with
            // the larger one, plus `shift`. The size is drawn anew for each note, so some rounds
            // fit no single size.
            const Tick start = (pos[0] - 1) * 1920 + (pos[1] - 1) * 480 + (pos[2] - 1) * (draw(2) == 0 ? 120 : 60) +
                               (pos[3] - 1) / 2 + shift;
            file.notes.push_back({.pos = start,
                                  .len = len[1] * 480 + len[2] * 120 + draw(3),
                                  .pitch = pitch,
                                  .vel = 80,
                                  .sel = false,
                                  .track = 0});
        }
        const std::optional<LogicTimeMap> map = LogicTimeMap::calibrate(kRegion, notes, file);
        const std::optional<std::pair<Tick, Tick>> scan = scanned(notes, file);
        SCOPED_TRACE(round);
        ASSERT_EQ(map.has_value(), scan.has_value());
        if (!map) continue;
        ++found;
        EXPECT_EQ(map->division(), scan->first);
        // The second tempo change lies at beat 4, tick 3840, so its place in the map gives away
        // the offset that `calibrate` chose.
        EXPECT_EQ(map->tempo()[1].tick, 3840 + scan->second);
    }
    // Agreement means little if nearly all rounds end the same way, so both outcomes must occur
    // more than 40 times in 400.
    EXPECT_GT(found, 40);
    EXPECT_LT(found, 360);
}

TEST(LogicCalibration, TellsALongRunOfOnePitchFromOneThatDiffersInOneNote) {
    std::vector<Played> played;
    // All notes share pitch, length and spacing, so lining up the first note with any exported one
    // looks plausible at first, and a plain scan compares many notes before it fails.
    for (Tick nth = 0; nth < 3000; ++nth) played.push_back({.pos = 240 * nth, .len = 200});
    std::vector<Played> differing = played;
    // 40 ticks longer than its listed partner, far beyond the tolerance of 3, and halfway through
    // the run.
    differing[1500].len = 240;
    EXPECT_FALSE(LogicTimeMap::calibrate(kRegion, listed(played), exportOf(differing)));
    std::vector<LogicTextNote> onDivisions = listed(played);  // differ under every division size
    for (LogicTextNote& note : onDivisions) note.pos[3] = 1;
    EXPECT_FALSE(LogicTimeMap::calibrate(kRegion, onDivisions, exportOf(differing)));
    // Moved by 480, two note spacings, the same run fits again with an offset of -480.
    EXPECT_TRUE(LogicTimeMap::calibrate(kRegion, listed(played), exportOf(played, 480)));
}

}  // namespace
}  // namespace rilvo
