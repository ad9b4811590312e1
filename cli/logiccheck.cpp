/*
 * Replays a correction from text files: it parses the notes and the region, calibrates a time map
 * against the exported MIDI file, makes a plan under that map and computes its outcome. Each step
 * needs the result of the one before, so the first that fails prints a line and ends the run with
 * false. The end state is reduced to sorted note keys, because both the equality test and the
 * lists of differences rely on sorted input.
 */
#include "cli/logiccheck.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/daw/logic_plan.hpp"
#include "engine/model/decimal.hpp"
#include "engine/model/grouping.hpp"
#include "engine/model/smf_reader.hpp"
#include "engine/model/text.hpp"
#include "platform/environment.hpp"
#include "platform/files.hpp"
#include "platform/number_text.hpp"
#include "platform/utf8.hpp"

namespace rilvo::cli {
namespace {

using platform::printLine;
using platform::Words;

constexpr std::string_view kUsage =
    "Usage: zorez logiccheck <sel.txt> <context.txt> <region> <export.mid> [starts|full s h v]";
constexpr std::size_t kRequiredWords = 4;
/// Of the keys that differ, on each side.
constexpr std::size_t kShownDifferences = 6;

// The values are positions among the words after the subcommand, so their order must match
// `kUsage`. The first four are required; `mode` and those after it may be missing and need a size
// check before use.
enum Word : std::size_t { selectedText, contextText, region, exportFile, mode, strength, humanize, velocity };

/// A file that cannot be read, or that is not UTF-8, reads as empty text.
std::string textOf(const std::string& path) {
    const std::optional<std::string> text = platform::readText(path);
    // Repair leaves valid UTF-8 as it is, so a changed text marks bad input.
    if (!text || platform::repairUtf8(*text) != *text) return "";
    return *text;
}

// The region that a position alone stands for.
constexpr std::string_view kRegionName = "R";
constexpr std::int64_t kRegionTrack = 1;
constexpr std::string_view kOneBar = "1 0 0 0";  ///< A length of one bar and no beats, divisions or ticks.

/// A position that names no file stands for a region of one bar there, named R, on track 1: a region line with two
/// blank columns before the position, its columns split by tabs and padded by spaces.
std::string regionText(const std::string& argument) {
    // An existing file wins over a position of the same spelling.
    if (platform::exists(argument)) return textOf(argument);
    // For "5 1 1 1" the columns after the two blanks are the position 5 1 1 1, the name R, track 1
    // and the length 1 0 0 0.
    return fmt::format(" \t  \t {} \t {}\t {}\t {}\t", argument, kRegionName, kRegionTrack, kOneBar);
}

// A missing word and one that is no integer both give the fallback. The range is not checked here:
// "250" comes back as 250.
std::int64_t percentAt(Words words, Word word, std::int64_t fallback) {
    if (words.size() <= word) return fallback;
    return parseInteger(words[word]).value_or(fallback);
}

RVDirectSettings settingsFrom(Words words) {
    const RVDirectSettings defaults;
    // Only the exact word "full" selects the full mode; any other word, "Full" included, means
    // `starts`.
    return {.mode = words.size() > Word::mode && words[Word::mode] == "full" ? RVMode::full : RVMode::starts,
            .strength = percentAt(words, Word::strength, defaults.strength),
            .humanize = percentAt(words, Word::humanize, defaults.humanize),
            .velocity = percentAt(words, Word::velocity, defaults.velocity),
            .legatoKeep = true};
}

/// ["a", "b"]
template <class Texts>
std::string listText(const Texts& items) {
    // `join` only refers to the mapped list, a temporary that lives until `format` has returned.
    return fmt::format("[{}]",
                       fmt::join(mapped(items, [](const auto& item) { return fmt::format("\"{}\"", item); }), ", "));
}

std::string mapText(const LogicTimeMap& map) {
    const auto sigText = [](const LogicTimeMap::Sig& sig) {
        return fmt::format("{}:{}/{}", sig.tick, sig.num, sig.den);
    };
    const auto tempoText = [](const LogicTimeMap::Tempo& tempo) {
        return fmt::format("{}:{}", tempo.tick, platform::shortestText(tempo.bpm));
    };
    return fmt::format("division {} ticks · origin bar {} · region start +{} · sigs {} · tempo {}", map.division(),
                       map.originBar(), map.regionStart(), listText(mapped(map.sigs(), sigText)),
                       listText(mapped(map.tempo(), tempoText)));
}

std::vector<std::string> sorted(std::vector<std::string> texts) {
    std::sort(texts.begin(), texts.end());
    return texts;
}

// `std::unique` drops only equal neighbours, which is why the input must be sorted.
std::vector<std::string> distinct(std::span<const std::string> sortedTexts) {
    std::vector<std::string> texts(sortedTexts.begin(), sortedTexts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    return texts;
}

/// Those of `sortedTexts` that `sortedOthers` lacks, as sets: a text that repeats counts once. The smallest first.
std::vector<std::string> firstMissing(std::span<const std::string> sortedTexts,
                                      std::span<const std::string> sortedOthers) {
    // `std::set_difference` counts repeats: a key held twice here and once in the others would be
    // listed as missing although both sides have it.
    const std::vector<std::string> texts = distinct(sortedTexts);
    const std::vector<std::string> others = distinct(sortedOthers);
    std::vector<std::string> missing;
    std::set_difference(texts.begin(), texts.end(), others.begin(), others.end(), std::back_inserter(missing));
    if (missing.size() > kShownDifferences) missing.resize(kShownDifferences);
    return missing;
}

/// The file holds one key a line, in any order; empty lines do not count.
bool matchesExpectedFile(const std::vector<std::string>& keys, const std::string& path) {
    const std::string text = textOf(path);
    std::vector<std::string> lines;
    for (const std::string_view line : split(text, '\n')) {
        // A newline at the end of the file yields an empty last piece, which must not count as a
        // key.
        if (!line.empty()) lines.emplace_back(line);
    }
    lines = sorted(std::move(lines));
    // Repeats count here but not in the lists below: two equal keys against a single such line are
    // a mismatch that prints "[] | []".
    if (lines == keys) {
        printLine("MATCH: expected end state identical ({} notes)", keys.size());
        return true;
    }
    // The left list holds computed keys that the file lacks, the right one keys of the file that
    // were not computed.
    printLine("MISMATCH: {} | {}", listText(firstMissing(keys, lines)), listText(firstMissing(lines, keys)));
    return false;
}

}  // namespace

bool logicCheck(Words words) {
    if (words.size() < kRequiredWords) {
        printLine(kUsage);
        return false;
    }
    const std::vector<LogicTextNote> selected = LogicText::notes(textOf(words[Word::selectedText]));
    const std::vector<LogicTextNote> context = LogicText::notes(textOf(words[Word::contextText]));
    const std::vector<LogicRegionLine> regions = LogicText::regions(regionText(words[Word::region]));
    if (regions.empty()) {
        printLine("no region line");
        return false;
    }
    const auto bytes = platform::readBytes(words[Word::exportFile]);
    // Two layers of failure: the outer optional is empty when the file cannot be read, the inner
    // result is false when its bytes do not parse.
    const auto exported = bytes ? std::optional(rvParseSMF(*bytes)) : std::nullopt;
    if (!exported || !*exported) {
        printLine("cannot read export");
        return false;
    }
    // Calibration demands as many notes as the export holds, so the context must be added: 3
    // selected and 5 context notes need an export of 8.
    std::vector<LogicTextNote> all = selected;
    all.insert(all.end(), context.begin(), context.end());
    const std::optional<LogicTimeMap> map = LogicTimeMap::calibrate(regions.front(), all, **exported);
    // Also reached when the note counts differ, when there are no notes, or when the export has no
    // tempo.
    if (!map) {
        printLine("FAIL: calibration found no consistent division/meter");
        return false;
    }
    printLine(mapText(*map));
    const Result<LogicPlan, LogicPlan::Problem> plan = LogicPlan::make(selected, context, *map);
    if (!plan) {
        printLine("FAIL: positions");
        return false;
    }
    const LogicPlan::Outcome outcome = plan->compute(settingsFrom(words));
    const std::size_t replaced = outcome.changed.size();
    printLine("Rilvo · {} · {} notes to replace, {} selected notes untouched", outcome.result.message, replaced,
              selected.size() - replaced);
    // `matchesExpectedFile` compares these with its own sorted lines, so they must be sorted too.
    const std::vector<std::string> keys =
        sorted(mapped(outcome.expected, [](const LogicNoteTicks& note) { return note.key(); }));
    const std::optional<std::string> expectedFile = platform::environmentValue("RV_EXPECT");
    // Without RV_EXPECT, reaching this point is success; with it, the comparison decides the
    // result.
    return !expectedFile || matchesExpectedFile(keys, *expectedFile);
}

}  // namespace rilvo::cli
