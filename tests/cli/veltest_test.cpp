/*
 * Drives the `veltest` command through its evaluation, `show`, `export`, `train` and `midi` forms
 * and checks what it prints, its exit status and the files it leaves. A test can prepare its
 * sandbox with files or blocking directories before the command runs. Output goes through
 * `linesOf` where single lines matter, and written MIDI files are parsed again with `rvParseSMF`.
 * The `midi` tests start from the bytes that `take` builds in memory, either whole or damaged on
 * purpose.
 */
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/core.h>
#include <gmock/gmock.h>

#include "engine/model/midi_bytes.hpp"
#include "engine/model/smf_reader.hpp"
#include "platform/files.hpp"
#include "tests/support/sandbox.hpp"
#include "veltrain/training.hpp"

namespace rilvo::cli {
namespace {

using testing::HasSubstr;
using testing::MatchesRegex;
using testing::Not;

constexpr std::string_view kNoSuchScenario =
    "No such scenario (families: ostinato, fanfare, piano, legato, compound, waltz, runs, ostinato332; profiles: "
    "skilled, average, amateur, step; seeds 1–12 training, 101–104 held-out)\n";

// Kept in the order in which `export` prints its lines: the tests pair line `index` with name
// `index`, and the blocked-file test relies on entry 4 being the fifth file.
const std::vector<std::string> kDemoFiles = {
    "01_string_ostinato_amateur.mid",
    "02_brass_fanfare_average.mid",
    "03_piano_alberti_amateur.mid",
    "04_piano_chords_drawn_in.mid",
    "05_legato_line_average.mid",
    "06_legato_line_drawn_in.mid",
    "07_galloping_6-8_amateur.mid",
    "08_barcarolle_12-8_average.mid",
    "09_waltz_held_out_average.mid",
    "10_woodwind_runs_held_out_amateur.mid",
    "11_ostinato_3-3-2_held_out_average.mid",
    "12_brass_fanfare_skilled_player.mid",
};

/// Eight bars of uneven sixteenths over half notes in the bass, at 90 bpm, with a controller that the shaped copy
/// drops.
std::string take() {
    Bytes conductor{0, 0xFF, 0x51, 3};
    // Microseconds per quarter note, in the three bytes announced before: 60,000,000 / 666,667 is
    // 90 bpm.
    midi::appendBigEndian(conductor, 666'667, 3);
    Bytes melody{0, 0xB0, 64, 127};
    Bytes bass;
    // One step is 120 ticks, a sixteenth at 480 per quarter note: 110 sounding and 10 of silence
    // before the next note. 128 steps make 15,360 ticks, eight bars of 1920.
    for (int step = 0; step < 128; ++step) {
        const auto pitch = static_cast<std::uint8_t>(60 + step % 5 * 2);
        // Steps 0 to 3 get 96, 69, 86 and 52. Accents come every fourth step while the rest follow
        // a cycle of three, so the pattern repeats only after twelve steps.
        const auto velocity = static_cast<std::uint8_t>(step % 4 == 0 ? 96 : 52 + step % 3 * 17);
        melody.insert(melody.end(), {static_cast<std::uint8_t>(step == 0 ? 0 : 10), 0x90, pitch, velocity});
        melody.insert(melody.end(), {110, 0x80, pitch, 0});
        // Every eighth step adds a bass note of 900 ticks, with 60 of silence before the next one,
        // together the 960 of a half note. That gives 16 notes, and 144 with the 128 of the
        // melody.
        if (step % 8 != 0) continue;
        midi::appendVariableLength(bass, step == 0 ? 0 : 60);
        bass.insert(bass.end(), {0x90, 36, 80});
        midi::appendVariableLength(bass, 900);
        bass.insert(bass.end(), {0x80, 36, 0});
    }
    Bytes file = midi::fileHeader({.format = 1, .trackCount = 3, .division = 480});
    for (const Bytes* track : {&conductor, &melody, &bass}) midi::appendChunk(file, midi::kTrackChunk, *track);
    return {file.begin(), file.end()};
}

// Cuts at each newline and leaves the newline out. Empty lines stay in as empty strings, and text
// after the last newline is dropped: "a\n\nb" gives "a" and "", without the "b".
std::vector<std::string> linesOf(const std::string& output) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = output.find('\n'); end != std::string::npos; end = output.find('\n', start)) {
        lines.push_back(output.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

TEST(Veltest, TheModelPassesItsReportAndItsRules) {
    const test::Finished run = test::Sandbox().zorez({"veltest"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_THAT(run.output, testing::StartsWith("Velocity shaping: before → after per scenario"));
    EXPECT_THAT(run.output, HasSubstr("\nTRAINING SET\n"));
    EXPECT_THAT(run.output, HasSubstr("\n\nHELD-OUT SET (new seeds;"));
    EXPECT_THAT(run.output, Not(HasSubstr("✗")));
    EXPECT_THAT(run.output, HasSubstr("\n\nRules on 400 random selections: deterministic true, amount 0 = unchanged "
                                      "true, 1…127 true, change ≤ cap true (largest "));
    EXPECT_THAT(run.output, HasSubstr("independent of note order true\n"));
    EXPECT_THAT(run.output, testing::EndsWith("\n\nveltest passed\n"));

    // Comparing whole outputs also demands that two separate runs print the same figures.
    EXPECT_EQ(test::Sandbox().zorez({"veltest", "rules"}).output, run.output) << "any other word evaluates too";
}

TEST(Veltest, RefusesMissingWords) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"veltest", "export"}, "Directory missing\n"},
        {{"veltest", "export", ""}, "Directory missing\n"},
        {{"veltest", "show"}, "Usage: zorez veltest show <family> <profile> [seed]\n"},
        {{"veltest", "show", "piano"}, "Usage: zorez veltest show <family> <profile> [seed]\n"},
        {{"veltest", "midi"}, "Usage: zorez veltest midi <file.mid> [amount%]\n"},
    };
    for (const auto& [words, message] : cases) {
        const test::Sandbox sandbox;
        const test::Finished run = sandbox.zorez(words);
        EXPECT_EQ(run.output, message) << words.back();
        EXPECT_EQ(run.status, 1) << words.back();
    }
}

TEST(Veltest, ShowsAPerformanceOrTheChoicesThatThereAre) {
    // Profile names are matched with their case, seeds for `piano` stop at 12, and empty words
    // name nothing. The command answers all of these with the list of choices and still ends with
    // status 0.
    const std::vector<std::vector<std::string>> unknown = {
        {"veltest", "show", "waltz", "amateur", "3"},  // held out: no training seed
        {"veltest", "show", "piano", "Amateur"},
        {"veltest", "show", "piano", "amateur", "13"},
        {"veltest", "show", "", ""},
    };
    for (const std::vector<std::string>& words : unknown) {
        const test::Finished run = test::Sandbox().zorez(words);
        EXPECT_EQ(run.output, kNoSuchScenario);
        EXPECT_EQ(run.status, 0);
    }

    // With `x` where a seed belongs, the held-out 12/8 piece is shown, and the extra word does not
    // stop it. Seed 12 picks the training piece in 6/8 from the same family instead.
    const test::Finished heldOut = test::Sandbox().zorez({"veltest", "show", "compound", "step", "x", "more"});
    EXPECT_EQ(heldOut.status, 0);
    EXPECT_THAT(heldOut.output, testing::StartsWith("Barcarolle 12/8, 12/8, "));
    const test::Finished training = test::Sandbox().zorez({"veltest", "show", "compound", "step", "12"});
    EXPECT_THAT(training.output, testing::StartsWith("Galloping 6/8 ostinato, 6/8, "));
    const std::vector<std::string> lines = linesOf(training.output);
    ASSERT_GT(lines.size(), 4U);
    EXPECT_EQ(lines[2], "   bar.pos  pitch  len    in   out   ref   Δ");
    EXPECT_THAT(lines[3], MatchesRegex("   1\\.   0 +[0-9]+ +(220|460) .* > .*"));
    EXPECT_THAT(lines.back(), MatchesRegex("RMSE [0-9]+\\.[0-9] → [0-9]+\\.[0-9], r -?[0-9]\\.[0-9]{2} → "
                                           "-?[0-9]\\.[0-9]{2}; mean change [0-9]+\\.[0-9], max [0-9]+"));
}

TEST(Veltest, ExportsTwelveFilesOfFourTracksBesideTheConductor) {
    const test::Sandbox sandbox;
    const test::Finished run = sandbox.zorez({"veltest", "export", "demos/new"});
    EXPECT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> lines = linesOf(run.output);
    ASSERT_EQ(lines.size(), kDemoFiles.size()) << run.output;
    const auto folder = std::filesystem::directory_iterator(sandbox.path("demos/new"));
    // Counts everything in the folder, so a stray extra file fails the test just as a missing one
    // does.
    EXPECT_EQ(std::distance(begin(folder), end(folder)), std::ssize(kDemoFiles));
    for (std::size_t index = 0; index < kDemoFiles.size(); ++index) {
        const std::string& name = kDemoFiles[index];
        EXPECT_THAT(lines[index], testing::StartsWith(name + " "));
        EXPECT_THAT(lines[index], MatchesRegex(".*, [0-9]+ bpm: RMSE [0-9.]+ → [0-9.]+, mean change [0-9.]+"));

        const std::optional<Bytes> bytes = platform::readBytes(sandbox.path("demos/new/" + name));
        ASSERT_TRUE(bytes) << name;
        ASSERT_GT(bytes->size(), 12U);
        // Bytes 10 and 11 of the MIDI header hold the track count, high byte first; the size check
        // above keeps this index in range.
        EXPECT_EQ((*bytes)[11], 5) << name << ": five track chunks";
        const Result<RVSMF, RVSMFError> file = rvParseSMF(*bytes);
        ASSERT_TRUE(file) << name;
        std::array<std::size_t, 5> notesPerTrack{};
        for (const RVNote& note : file->notes) ++notesPerTrack.at(static_cast<std::size_t>(note.track));
        EXPECT_EQ(notesPerTrack[0], 0U) << name;
        EXPECT_GT(notesPerTrack[1], 0U) << name;
        // The conductor track holds no notes, and the other four must all hold as many as track 1,
        // however many that is.
        EXPECT_THAT(notesPerTrack,
                    testing::ElementsAre(0, notesPerTrack[1], notesPerTrack[1], notesPerTrack[1], notesPerTrack[1]))
            << name;
        EXPECT_EQ(file->tempo.size(), 1U) << name;
        EXPECT_EQ(file->timesig.size(), 1U) << name;
    }
}

TEST(Veltest, ExportGoesOnPastAFileThatCannotBeWritten) {
    const test::Sandbox sandbox;
    // A directory with the name of the fifth file makes only that write fail. The other eleven
    // files must still be written, yet the exit status reports the failure.
    std::filesystem::create_directories(sandbox.path("demos/05_legato_line_average.mid"));
    const test::Finished run = sandbox.zorez({"veltest", "export", "demos"});
    EXPECT_EQ(run.status, 1);
    const std::vector<std::string> lines = linesOf(run.output);
    ASSERT_EQ(lines.size(), kDemoFiles.size()) << run.output;
    EXPECT_THAT(lines[4], MatchesRegex("Cannot write demos/05_legato_line_average\\.mid: .+"));
    for (std::size_t index = 0; index < kDemoFiles.size(); ++index) {
        if (index == 4) continue;
        EXPECT_THAT(lines[index], testing::StartsWith(kDemoFiles[index] + " "));
        EXPECT_TRUE(platform::exists(sandbox.path("demos/" + kDemoFiles[index]))) << kDemoFiles[index];
    }
}

TEST(Veltest, TrainsAtLeastOneSweepAndLeavesTheBuiltInSetWhereItIs) {
    const std::vector<std::pair<std::string, int>> cases = {{"0", 1}, {"-5", 1}, {"+2", 2}};
    for (const auto& [word, sweeps] : cases) {
        const test::Finished run = test::Sandbox().zorez({"veltest", "train", word});
        EXPECT_EQ(run.status, 0);
        const std::vector<std::string> lines = linesOf(run.output);
        ASSERT_GT(lines.size(), 2U + sweeps) << run.output;
        EXPECT_THAT(lines[0], MatchesRegex("Training on 240 performances \\([0-9]+ notes\\); start objective "
                                           "([0-9]\\.[0-9]{4}) \\(1\\.0 = unchanged input\\)"));
        // The search text is 10 characters long and the value after it 6, such as `0.1234`. Every
        // sweep must print this same value, so training finds nothing better than the parameters
        // it starts from.
        const std::string start = lines[0].substr(lines[0].find("objective ") + 10, 6);
        for (int sweep = 1; sweep <= sweeps; ++sweep)
            EXPECT_EQ(lines[sweep], fmt::format("  sweep {}: objective {}", sweep, start)) << word;
        EXPECT_THAT(lines[sweeps + 1], testing::StartsWith("Held-out objective: ")) << word;
        EXPECT_THAT(run.output, testing::EndsWith("\nTrained parameters:\n" +
                                                  veltrain::vParamsSource(RVVelParams::trained) + "\n"));
    }
}

TEST(Veltest, ShapesATakeAndWritesTheCopyBesideIt) {
    const test::Sandbox sandbox;
    sandbox.write("take.mid", take());
    const auto summary = [&](const std::string& percent) {
        return MatchesRegex("144 notes, [0-9]+ velocities changed \\(amount " + percent +
                            " %\\) → take-shaped\\.mid\n");
    };
    const test::Finished full = sandbox.zorez({"veltest", "midi", "take.mid"});
    EXPECT_EQ(full.status, 0);
    EXPECT_THAT(full.output, summary("100"));
    const Result<RVSMF, RVSMFError> copy = rvParseSMF(*platform::readBytes(sandbox.path("take-shaped.mid")));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->notes.size(), 144U);
    EXPECT_EQ(copy->tempo.size(), 1U);

    // The whole part of the word as given; a word that is no decimal number, or one too large to report, is no amount.
    const std::vector<std::pair<std::string, std::string>> amounts = {
        {"29", "29"},       {"29.9", "29"}, {"150", "150"},  {"-20", "-20"},   {"0.5", "0"},
        {"nan", "100"},     {"inf", "100"}, {"-inf", "100"}, {"1e300", "100"}, {"0x1d", "100"},
        {"quarter", "100"}, {"", "100"},    {" 29", "100"},
    };
    // Each run writes the same `take-shaped.mid` again. Where the amount falls back to 100, the
    // output must equal that of the run without an amount, including the number of changed
    // velocities.
    for (const auto& [word, percent] : amounts) {
        const test::Finished run = sandbox.zorez({"veltest", "midi", "take.mid", word});
        EXPECT_EQ(run.status, 0) << word;
        EXPECT_THAT(run.output, summary(percent)) << word;
        if (percent == "100") {
            EXPECT_EQ(run.output, full.output) << word;
        }
    }
    // The leading space in the pattern keeps a count such as 10 or 120 from passing as 0.
    EXPECT_THAT(sandbox.zorez({"veltest", "midi", "take.mid", "0"}).output, HasSubstr(" 0 velocities changed"));
}

TEST(Veltest, NamesTheShapedCopyAfterTheTake) {
    const test::Sandbox sandbox;
    std::filesystem::create_directories(sandbox.path("a"));
    // Only the last extension is cut before the suffix: `b.c.mid` becomes `b.c-shaped.mid` in its
    // own folder, and `take`, which has no extension, gains `.mid`.
    sandbox.write("take", take());
    sandbox.write("a/b.c.mid", take());
    EXPECT_EQ(sandbox.zorez({"veltest", "midi", "take"}).status, 0);
    EXPECT_EQ(sandbox.zorez({"veltest", "midi", "a/b.c.mid"}).status, 0);
    EXPECT_TRUE(platform::exists(sandbox.path("take-shaped.mid")));
    EXPECT_TRUE(platform::exists(sandbox.path("a/b.c-shaped.mid")));
}

TEST(Veltest, SaysWhatKeepsATakeFromBeingShaped) {
    const test::Sandbox sandbox;
    const std::string whole = take();
    // Losing 7 bytes leaves the last track shorter than the length its chunk announces, so reading
    // fails.
    sandbox.write("cut.mid", whole.substr(0, whole.size() - 7));
    sandbox.write("blocked.mid", whole);
    std::filesystem::create_directories(sandbox.path("blocked-shaped.mid"));
    // A signature whose denominator is 2 to the power 100.
    std::string oddMetre = whole;
    const std::string signature{'\0', '\xFF', '\x58', '\x04', '\x04', '\x64', '\x18', '\x08'};
    // The conductor's data begins at 22, after 14 header bytes and the 8 that open its chunk.
    // Offset 21 is the last byte of the chunk length and must grow by the 8 inserted bytes, or the
    // reader would misplace the end of the track.
    oddMetre.insert(22, signature);
    oddMetre[21] = static_cast<char>(oddMetre[21] + signature.size());
    sandbox.write("odd.mid", oddMetre);

    const std::vector<std::pair<std::string, std::string>> cases = {
        {"missing.mid", "Cannot read missing.mid\n"},
        {"cut.mid", "Cannot read cut.mid\n"},
        {"blocked.mid", "Cannot write blocked-shaped.mid: .+\n"},
        {"odd.mid", "Cannot write odd-shaped.mid: a time signature is out of range\n"},
    };
    for (const auto& [name, message] : cases) {
        const test::Finished run = sandbox.zorez({"veltest", "midi", name, "50"});
        EXPECT_THAT(run.output, MatchesRegex(message)) << name;
        EXPECT_EQ(run.status, 1) << name;
    }
    // A refused signature must leave no partial copy behind.
    EXPECT_FALSE(platform::exists(sandbox.path("odd-shaped.mid")));
}

}  // namespace
}  // namespace rilvo::cli
