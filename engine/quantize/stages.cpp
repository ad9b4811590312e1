#include "engine/quantize/stages.hpp"

#include "engine/quantize/decode.hpp"
#include "engine/quantize/mapping.hpp"

namespace rilvo::quantize {

std::vector<RVCoreInfo> quantizeOnsets(std::span<const RVCoreNote> notes, double tempo, const BarLines& barLines) {
    std::vector<RVCoreInfo> answers =
        mapped(notes, [](const RVCoreNote& note) { return RVCoreInfo{.s = note.s, .group = -1, .grace = false}; });
    const std::optional<Onsets> onsets = prepareOnsets(notes, tempo, barLines);
    if (!onsets) return answers;
    const Ctx ctx = buildEvents(*onsets, findChords(*onsets, findFigures(*onsets)));
    assignGroups(ctx, answers);
    if (onsets->anySelected) applyPlacement(notes, ctx, decode(ctx), answers);
    return answers;
}

}  // namespace rilvo::quantize

std::vector<rilvo::RVCoreInfo> rilvo::rvQuantizeOnsetsInfo(std::span<const RVCoreNote> notes, double tempo,
                                                           std::span<const RVTimeSig> timesig) {
    return quantize::quantizeOnsets(notes, tempo, quantize::BarLines(timesig));
}
