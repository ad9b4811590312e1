// Any text as what the Logic Pro bridge receives, in four parts cut at zero bytes: the settings ("full 100 30 50", as
// the words of `zorez logiccheck`), the selected notes' event list, the context notes' event list, and the exported
// MIDI file. The first region line of either list, or a bar at 1 1 1 1, is the region. A map calibrated against the
// export is used when there is one; otherwise a plain map with the export's first signature and tempo.
//
// Past the readers, a helper file that is written must read back with every one of its notes.
#include "engine/daw/logic_plan.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/model/decimal.hpp"
#include "engine/model/smf_reader.hpp"
#include "engine/model/text.hpp"
#include "engine/model/time_base.hpp"

namespace rilvo {
namespace {

/// The text before the first zero byte, which `rest` loses with the byte.
std::string_view cut(std::string_view& rest) {
    const std::size_t end = std::min(rest.find('\0'), rest.size());
    const std::string_view part = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    return part;
}

RVDirectSettings settingsFrom(std::string_view text) {
    const std::vector<std::string_view> words = split(text, ' ');
    const auto percent = [&](std::size_t word) {
        return word < words.size() ? parseInteger(words[word]).value_or(0) : 0;
    };
    return {.mode = !words.empty() && words[0] == "full" ? RVMode::full : RVMode::starts,
            .strength = percent(1),
            .humanize = percent(2),
            .velocity = percent(3),
            .legatoKeep = true};
}

LogicTimeMap mapFor(const LogicRegionLine& region, std::span<const LogicTextNote> notes, std::string_view exportText) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(exportText.data()),
                                              exportText.size());
    const Result<RVSMF, RVSMFError> exported = rvParseSMF(bytes);
    if (exported) {
        if (std::optional<LogicTimeMap> calibrated = LogicTimeMap::calibrate(region, notes, *exported)) {
            return *calibrated;
        }
    }
    const bool hasTempo = exported && !exported->tempo.empty();
    const bool hasSignature = exported && !exported->timesig.empty();
    const RVTimeSig signature = hasSignature ? exported->timesig.front() : kDefaultTimeSig;
    const Tick division = LogicTimeMap::divisions[notes.size() % LogicTimeMap::divisions.size()];
    return LogicTimeMap::simple({.originBar = region.pos[0],
                                 .num = signature.num,
                                 .den = signature.den,
                                 .division = division,
                                 .bpm = hasTempo ? exported->tempo.front().bpm : kDefaultBpm});
}

}  // namespace
}  // namespace rilvo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rilvo;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const RVDirectSettings settings = settingsFrom(cut(rest));
    const std::string_view selectedText = cut(rest);
    const std::string_view contextText = cut(rest);
    const std::vector<LogicTextNote> selected = LogicText::notes(selectedText);
    const std::vector<LogicTextNote> context = LogicText::notes(contextText);
    std::vector<LogicRegionLine> regions = LogicText::regions(selectedText);
    if (regions.empty()) regions = LogicText::regions(contextText);
    const LogicRegionLine region =
        regions.empty() ? LogicRegionLine{.pos = {1, 1, 1, 1}, .name = "R", .track = 1, .len = {1, 0, 0, 0}}
                        : regions.front();

    std::vector<LogicTextNote> all = selected;
    all.insert(all.end(), context.begin(), context.end());
    const Result<LogicPlan, LogicPlan::Problem> plan = LogicPlan::make(selected, context, mapFor(region, all, rest));
    if (!plan) return 0;
    const LogicPlan::Outcome outcome = plan->compute(settings);
    const Result<std::vector<std::uint8_t>, LogicPlan::Problem> helper = plan->helperFile(outcome.replacements);
    if (!helper) return 0;
    const Result<RVSMF, RVSMFError> reread = rvParseSMF(*helper);
    if (!reread || reread->notes.size() != outcome.replacements.size()) __builtin_trap();
    return 0;
}
