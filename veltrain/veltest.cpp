/*
 * Routes the words after the command to one of the workbench's tasks and turns its outcome into a
 * single success flag. The first word is looked up in a table and the rest go to the handler found
 * there; with no match the built-in parameters are evaluated. Each handler checks or fills in its
 * own words, so a missing number falls back to a default, while a missing path or name ends with a
 * message and false.
 */
#include "veltrain/veltest.hpp"

#include <algorithm>
#include <cmath>

#include "engine/model/decimal.hpp"
#include "platform/number_text.hpp"
#include "veltrain/demo_export.hpp"
#include "veltrain/report.hpp"
#include "veltrain/rule_checks.hpp"
#include "veltrain/shape_file.hpp"
#include "veltrain/show.hpp"
#include "veltrain/training.hpp"

namespace rilvo::veltrain {
namespace {

constexpr std::int64_t kDefaultSweeps = 40;
constexpr double kDefaultPercent = 100.0;

constexpr std::string_view kLegend =
    "Velocity shaping: before → after per scenario (velocity steps). RMSE: distance to the skilled reference; "
    "r: correlation with it; |Δ|: mean change per note, max: largest; acc: deliberate accents that are louder than "
    "both neighbours; inv: deliberate input differences reversed; lvl: largest melody level shift; "
    "sd: spread (in, out, reference).\n";

/// Empty when there are too few words.
std::string_view wordAt(platform::Words words, std::size_t index) {
    return index < words.size() ? words[index] : std::string_view{};
}

/// The amount word as a percentage: a decimal number whose whole part can be reported. Anything else, such as nan,
/// 1e300 or a hexadecimal number, counts as no amount.
double percentFrom(std::string_view word) {
    // Just below 2^63, about 9.22e18, so that the whole part still fits in 64 bits.
    constexpr double kLargestWhole = 9e18;
    const bool decimal = word.find_first_of("xX") == std::string_view::npos;
    const std::optional<double> percent = decimal ? platform::parseDouble(word) : std::nullopt;
    // Nan fails this comparison as well, and so ends as 100.
    return percent && std::abs(*percent) <= kLargestWhole ? *percent : kDefaultPercent;
}

bool refuse(std::string_view message) {
    platform::printLine(message);
    return false;
}

bool train(platform::Words words) {
    const bool fresh = std::find(words.begin(), words.end(), "fresh") != words.end();
    // The first word is tried as a number, so `train fresh` alone runs the default 40 sweeps.
    vTrain(parseInteger(wordAt(words, 0)).value_or(kDefaultSweeps), fresh);
    return true;
}

bool exportDemos(platform::Words words) {
    // Refuses an empty word as well as a missing one, which makes `words[0]` valid below.
    if (wordAt(words, 0).empty()) return refuse("Directory missing");
    return vExport(words[0], RVVelParams::trained);
}

bool show(platform::Words words) {
    if (words.size() < 2) return refuse("Usage: zorez veltest show <family> <profile> [seed]");
    vShow(words[0], words[1], parseInteger(wordAt(words, 2)).value_or(kHeldOutSeeds.first), RVVelParams::trained);
    return true;
}

bool shapeMidi(platform::Words words) {
    if (words.empty()) return refuse("Usage: zorez veltest midi <file.mid> [amount%]");
    return vShapeFile(words[0], percentFrom(wordAt(words, 1)), RVVelParams::trained);
}

bool evaluate() {
    platform::printLine(kLegend);
    const bool reportPassed = vEvaluate(RVVelParams::trained, /*verbose=*/true);
    // Called before the two results are joined, so the rules are checked even when the report has
    // failed.
    const bool rulesHeld = vRuleChecks(RVVelParams::trained);
    const bool passed = reportPassed && rulesHeld;
    platform::printLine(passed ? "\nveltest passed" : "\nveltest FAILED");
    return passed;
}

struct Subcommand {
    std::string_view word;
    bool (*run)(platform::Words furtherWords);
};

constexpr Subcommand kSubcommands[] = {{"train", train}, {"export", exportDemos}, {"show", show}, {"midi", shapeMidi}};

}  // namespace

bool velocityTest(platform::Words words) {
    for (const Subcommand& subcommand : kSubcommands) {
        // A match means that there is a first word to cut off: with no words `wordAt` is empty,
        // and no row has an empty word.
        if (wordAt(words, 0) == subcommand.word) return subcommand.run(words.subspan(1));
    }
    return evaluate();
}

}  // namespace rilvo::veltrain
