// The whole correction, offline: a JSON file of cases in, a JSON file of results out.
#pragma once

#include <span>
#include <string>

#include "cli/enginecalc_cases.hpp"
#include "suites/golden/json_text.hpp"

namespace rilvo::cli {

/// Corrects every case of the file at `inPath` (see enginecalc_cases.hpp) and writes {"results": [...]} to `outPath`,
/// compact and with sorted keys, then prints the number of cases and the time taken. A file that cannot be read or is
/// refused leaves `outPath` untouched; every failure prints one line.
bool engineCalc(const std::string& inPath, const std::string& outPath);

/// One result: "name", "warnings" (always empty), "selectedCount", "targets" (one [id, pos, len, vel] per selected
/// note, in input order, with its corrected values), "moved", "grids" and "message".
suites::RawValue ecCompute(const CalcCase& calcCase);

/// The text that `engineCalc` writes for `cases`: {"results": [...]}, one `ecCompute` each. The texts of a case come
/// from a JSON document and the engine, so they are UTF-8, and the results always encode.
std::string ecResults(std::span<const CalcCase> cases);

}  // namespace rilvo::cli
