#include "engine/quantize/stages.hpp"

#include <optional>

#include "engine/quantize/decode.hpp"
#include "engine/quantize/mapping.hpp"

namespace rilvo::quantize {

namespace {

/// Every note where it was played, in no onset.
std::vector<RVCoreInfo> unmoved(std::span<const RVCoreNote> notes) {
    return mapped(notes, [](const RVCoreNote& note) { return RVCoreInfo{.s = note.s, .group = -1, .grace = false}; });
}

}  // namespace

std::vector<RVCoreInfo> quantizeOnsets(std::span<const RVCoreNote> notes, double tempo, const BarLines& barLines) {
    const std::optional<Onsets> onsets = prepareOnsets(notes, tempo, barLines);
    if (!onsets) return unmoved(notes);
    Ctx ctx = buildEvents(*onsets, findChords(*onsets, findFigures(*onsets)));
    // The search has given its working memory back, and the events go too, before the answers take their room: the
    // notes are moved by their heads and chords.
    const std::optional<Placement> placement = onsets->anySelected ? std::optional(decode(ctx)) : std::nullopt;
    ctx.ev = std::vector<Event>();
    std::vector<RVCoreInfo> answers = unmoved(notes);
    assignGroups(ctx, answers);
    if (placement) applyPlacement(notes, ctx, *placement, answers);
    return answers;
}

}  // namespace rilvo::quantize

std::vector<rilvo::RVCoreInfo> rilvo::rvQuantizeOnsetsInfo(std::span<const RVCoreNote> notes, double tempo,
                                                           std::span<const RVTimeSig> timesig) {
    return quantize::quantizeOnsets(notes, tempo, quantize::BarLines(timesig));
}
