#include "cli/enginecalc.hpp"

#include <cstddef>
#include <optional>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/shaping/direct.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/json.hpp"
#include "platform/stopwatch.hpp"

namespace rilvo::cli {
namespace {

using nlohmann::json;
using platform::printLine;

/// Compact, and the keys of every object in sorted order, as nlohmann's objects keep them.
std::optional<std::string> encoded(const json& results) {
    try {
        return results.dump(-1, ' ', /*ensure_ascii=*/false, json::error_handler_t::strict);
    } catch (const json::type_error&) {
        return std::nullopt;
    }
}

}  // namespace

json ecCompute(const CalcCase& calcCase) {
    const RVDirectResult corrected =
        rvComputeDirect(calcCase.notes, calcCase.tempo, calcCase.timesig, calcCase.settings);
    json targets = json::array();
    for (std::size_t index = 0; index < calcCase.notes.size(); ++index) {
        if (!calcCase.notes[index].sel) continue;
        const RVNote& note = corrected.final[index];
        targets.push_back({calcCase.ids[index], note.pos, note.len, note.vel});
    }
    json result = json::object();
    result["name"] = calcCase.name;
    result["warnings"] = json::array();
    result["selectedCount"] = corrected.selected;
    result["targets"] = std::move(targets);
    result["moved"] = corrected.moved;
    result["grids"] = corrected.grids;
    result["message"] = corrected.message;
    return result;
}

std::optional<std::string> ecResults(std::span<const CalcCase> cases) {
    json results = json::array();
    for (const CalcCase& calcCase : cases) results.push_back(ecCompute(calcCase));
    return encoded({{"results", std::move(results)}});
}

bool engineCalc(const std::string& inPath, const std::string& outPath) {
    const platform::JsonDocument input = platform::JsonDocument::fromFile(inPath);
    const Result<std::vector<CalcCase>, CalcRefusal> cases = readCalcCases(input.root());
    if (!cases) {
        if (cases.error().reason.empty()) {
            printLine("enginecalc: cannot read {}", inPath);
        } else {
            printLine("enginecalc: cannot read {}: {}", inPath, cases.error().reason);
        }
        return false;
    }

    const platform::Stopwatch stopwatch;
    const std::optional<std::string> text = ecResults(*cases);
    if (!text) {
        printLine("enginecalc: cannot encode the results");
        return false;
    }
    if (const std::error_code error = platform::writeFile(outPath, *text)) {
        printLine("enginecalc: cannot write {}: {}", outPath, error.message());
        return false;
    }
    printLine("enginecalc: {} cases in {:.2f} s", cases->size(), stopwatch.seconds());
    return true;
}

}  // namespace rilvo::cli
