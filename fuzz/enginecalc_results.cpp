// Any text as the case file of `zorez enginecalc`: read as the command reads it, every case corrected, the results
// written.
//
// Past the reader, the results must be JSON that holds one result for each case.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/enginecalc.hpp"
#include "platform/json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rilvo;
    const platform::JsonDocument input(std::string(data, data + size));
    const Result<std::vector<cli::CalcCase>, cli::CalcRefusal> cases = cli::readCalcCases(input.root());
    if (!cases) return 0;
    const std::string text = cli::ecResults(*cases);
    const nlohmann::json written = nlohmann::json::parse(text, /*cb=*/nullptr, /*allow_exceptions=*/false);
    if (!written.contains("results") || written["results"].size() != cases->size()) __builtin_trap();
    return 0;
}
