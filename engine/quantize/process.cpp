#include "engine/quantize/process.hpp"

#include <algorithm>
#include <iterator>
#include <tuple>

#include "engine/model/grouping.hpp"
#include "engine/model/statistics.hpp"
#include "engine/model/time_base.hpp"
#include "engine/quantize/stages.hpp"

namespace rilvo {
namespace {

/// Unselected notes within this many beats of a track's selection help to find its grid.
constexpr double kContextBeats = 16.0;

/// Notes of one pitch that start less than this many ticks apart are one note, doubled.
constexpr Tick kDoubleDistance = 3;

/// What the quantizer gets to see of one track.
struct Excerpt {
    Indices notes;  ///< Empty when nothing is selected.
    Tick firstSelected = 0;
};

Excerpt excerptOf(std::span<const RVNote> notes, IndexSpan track) {
    Indices selected;
    std::copy_if(track.begin(), track.end(), std::back_inserter(selected),
                 [&](std::size_t index) { return notes[index].sel; });
    if (selected.empty()) return {};
    Excerpt excerpt{.firstSelected = smallestOf(selected, [&](std::size_t index) { return notes[index].pos; })};
    const Tick lastEnd = largestOf(selected, [&](std::size_t index) { return notes[index].pos + notes[index].len; });
    const double from = toBeats(excerpt.firstSelected) - kContextBeats;
    const double to = toBeats(lastEnd) + kContextBeats;
    std::copy_if(track.begin(), track.end(), std::back_inserter(excerpt.notes), [&](std::size_t index) {
        const double start = toBeats(notes[index].pos);
        return notes[index].sel || (from <= start && start <= to);
    });
    return excerpt;
}

RVCoreNote inBeats(const RVNote& note) {
    const double start = toBeats(note.pos);
    return {.s = start,
            .e = start + toBeats(std::max<Tick>(note.len, 1)),
            .p = note.pitch,
            .v = static_cast<double>(note.vel) / kMaxVelocity,
            .sel = note.sel};
}

RVTarget targetOf(std::size_t index, const RVNote& note, const RVCoreInfo& info, double end) {
    const Tick start = toTicks(info.s);
    return {.index = index,
            .tpos = start < 0 ? note.pos : start,
            .tlen = std::max<Tick>(toTicks(end - info.s), 1),
            .grid = info.grid};
}

/// Tracks are quantized apart, which could pull a doubled note into a flam.
void unifyDoubles(std::span<const RVNote> notes, std::span<RVTarget> targets) {
    const Indices order = orderBy(targets.size(), [&](std::size_t target) {
        const std::size_t index = targets[target].index;
        return std::tuple{notes[index].pitch, notes[index].pos, index};
    });
    for (std::size_t later = 1; later < order.size(); ++later) {
        RVTarget& first = targets[order[later - 1]];
        RVTarget& second = targets[order[later]];
        const RVNote& firstNote = notes[first.index];
        const RVNote& secondNote = notes[second.index];
        if (firstNote.pitch != secondNote.pitch || secondNote.pos - firstNote.pos >= kDoubleDistance) continue;
        first.tpos = second.tpos = std::min(first.tpos, second.tpos);
        first.tlen = firstNote.len;
        second.tlen = secondNote.len;
    }
}

}  // namespace

std::vector<RVTarget> rvProcess(std::span<const RVNote> notes, std::span<const RVTempo> tempo,
                                std::span<const RVTimeSig> timesig, RVMode mode, RVOptions options) {
    // The tempo in the caller's order, as the tempo lookup reads it; the bar lines sort a copy of the signatures.
    const TempoMap tempoMap(tempo);
    const quantize::BarLines barLines(timesig);
    std::vector<RVTarget> targets;
    for (const IndexSpan track : groupByTrack(notes)) {
        const Excerpt excerpt = excerptOf(notes, track);
        if (excerpt.notes.empty()) continue;
        const double bpm = tempoMap.bpmAt(excerpt.firstSelected);
        const std::vector<RVCoreNote> core =
            mapped(excerpt.notes, [&](std::size_t index) { return inBeats(notes[index]); });
        const std::vector<RVCoreInfo> info = quantize::quantizeOnsets(core, bpm, barLines);
        const std::vector<double> ends = rvPlanEnds(core, info, bpm, mode, options);
        for (std::size_t note = 0; note < core.size(); ++note) {
            const std::size_t index = excerpt.notes[note];
            if (core[note].sel) targets.push_back(targetOf(index, notes[index], info[note], ends[note]));
        }
    }
    unifyDoubles(notes, targets);
    return targets;
}

}  // namespace rilvo
