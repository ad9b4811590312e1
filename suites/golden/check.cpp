/*
 * Replays recorded quantize cases through the engine and counts where the answers differ. The file
 * is read as a whole first, and nothing runs if that fails; then the targets of each case are
 * computed and compared row by row, and fed to the edit planner if the case gives a number of
 * steps. Both kinds of difference are tallied by case and decide the result together.
 */
#include "suites/golden/check.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <vector>

#include <fmt/format.h>

#include "engine/model/grouping.hpp"
#include "engine/planning/step_planner.hpp"
#include "engine/quantize/process.hpp"
#include "platform/console.hpp"
#include "platform/json.hpp"
#include "suites/cases/plan_cases.hpp"
#include "suites/golden/check_file.hpp"

namespace rilvo::suites {
namespace {

using platform::printLine;

constexpr std::size_t kReportedMismatches = 5;

struct Comparison {
    std::size_t notes = 0;
    std::size_t mismatches = 0;
    std::size_t stepMismatches = 0;
};

TargetRow rowOf(const RVTarget& target) {
    return {static_cast<std::int64_t>(target.index), target.tpos, target.tlen};
}

void reportMismatch(const CheckCase& checkCase, std::span<const TargetRow> actual) {
    const std::vector<TargetRow>& expected = checkCase.targets;
    printLine("MISMATCH case {}: {} expected / {} actual", checkCase.number, expected.size(), actual.size());
    // This form of std::mismatch stops at the end of the shorter list. When one list is the
    // beginning of the other, there is no pair of rows to show, and the line with the two sizes
    // has to do.
    const auto [wanted, got] = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    if (wanted == expected.end() || got == actual.end()) return;
    printLine("   expected [{}] got [{}]", fmt::join(*wanted, ", "), fmt::join(*got, ", "));
}

Comparison compare(std::span<const CheckCase> cases) {
    Comparison comparison;
    for (const CheckCase& checkCase : cases) {
        const std::vector<RVTarget> targets =
            rvProcess(checkCase.notes, checkCase.tempo, checkCase.timesig, checkCase.mode, {.legatoKeep = true});
        comparison.notes += checkCase.targets.size();
        if (const std::vector<TargetRow> actual = mapped(targets, rowOf); actual != checkCase.targets) {
            if (comparison.mismatches < kReportedMismatches) reportMismatch(checkCase, actual);
            ++comparison.mismatches;
        }
        // The plan is made from the targets just computed, not the expected ones, so a case with
        // other targets can count in both tallies.
        if (checkCase.steps && std::ssize(rvMakePlan(planNotesFor(checkCase.notes, targets))) != *checkCase.steps) {
            ++comparison.stepMismatches;
        }
    }
    return comparison;
}

}  // namespace

bool runGolden(const std::string& path) {
    // The document is a temporary that ends with this statement; the cases hold values of their
    // own.
    const std::optional<std::vector<CheckCase>> cases = readCheckCases(platform::JsonDocument::fromFile(path).root());
    if (!cases) {
        printLine("Cannot read file: {}", path);
        return false;
    }
    const Comparison comparison = compare(*cases);
    printLine("Comparison: {} cases, {} notes, mismatches {}, step count mismatches {}", cases->size(),
              comparison.notes, comparison.mismatches, comparison.stepMismatches);
    return comparison.mismatches == 0 && comparison.stepMismatches == 0;
}

}  // namespace rilvo::suites
