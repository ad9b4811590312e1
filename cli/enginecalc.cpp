/*
 * Corrects a batch of takes from one JSON file and writes the outcome to another. `engineCalc`
 * loads every case before any is computed, so a refused input ends the command with the output
 * path untouched. Each case then goes through `rvComputeDirect` on its own and becomes one JSON
 * object, and the objects are joined in input order into a single text that is written at the end.
 */
#include "cli/enginecalc.hpp"

#include <cstddef>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include "engine/model/grouping.hpp"
#include "engine/shaping/direct.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/json.hpp"
#include "platform/stopwatch.hpp"
#include "suites/golden/json_text.hpp"

namespace rilvo::cli {

using platform::printLine;
using suites::RawValue;

RawValue ecCompute(const CalcCase& calcCase) {
    const RVDirectResult corrected =
        rvComputeDirect(calcCase.notes, calcCase.tempo, calcCase.timesig, calcCase.settings);
    // One index serves the input notes, `ids` and `corrected.final`, so all three must keep the
    // same order and length. With notes 0 and 2 of three selected, `targets` gets two rows, from
    // `ids[0]` with `final[0]` and `ids[2]` with `final[2]`.
    const Indices selected =
        indicesWhere(calcCase.notes.size(), [&](std::size_t index) { return calcCase.notes[index].sel; });
    const RawValue targets = suites::jRows(selected, [&](std::size_t index) {
        const RVNote& note = corrected.final[index];
        return std::tuple(calcCase.ids[index], note.pos, note.len, note.vel);
    });
    // The members in sorted order of their keys.
    return suites::jo({{"grids", suites::js(corrected.grids)},
                       {"message", suites::js(corrected.message)},
                       {"moved", suites::ji(corrected.moved)},
                       {"name", suites::js(calcCase.name)},
                       {"selectedCount", suites::ji(corrected.selected)},
                       {"targets", targets},
                       {"warnings", "[]"}});
}

std::string ecResults(std::span<const CalcCase> cases) {
    const RawValue results =
        suites::jArray(cases, [](RawValue& text, const CalcCase& calcCase) { text += ecCompute(calcCase); });
    return suites::jo({{"results", results}});
}

namespace {

/// The document goes as soon as the cases are out of it: for a large take it weighs several times what its notes do.
Result<std::vector<CalcCase>, CalcRefusal> casesIn(const std::string& inPath) {
    // The temporary document lives until this full expression ends, so the root stays valid while
    // it is read, but the returned cases must not refer into it.
    return readCalcCases(platform::JsonDocument::fromFile(inPath).root());
}

}  // namespace

bool engineCalc(const std::string& inPath, const std::string& outPath) {
    const Result<std::vector<CalcCase>, CalcRefusal> cases = casesIn(inPath);
    if (!cases) {
        // An empty reason leaves nothing to put after the colon, so only the path is printed.
        if (cases.error().reason.empty()) {
            printLine("enginecalc: cannot read {}", inPath);
        } else {
            printLine("enginecalc: cannot read {}: {}", inPath, cases.error().reason);
        }
        return false;
    }

    // Started after reading, so the printed seconds cover computing and writing only.
    const platform::Stopwatch stopwatch;
    const std::string text = ecResults(*cases);
    if (const std::error_code error = platform::writeFile(outPath, text)) {
        printLine("enginecalc: cannot write {}: {}", outPath, error.message());
        return false;
    }
    printLine("enginecalc: {} cases in {:.2f} s", cases->size(), stopwatch.seconds());
    return true;
}

}  // namespace rilvo::cli
