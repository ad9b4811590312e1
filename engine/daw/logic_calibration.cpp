// Calibration: which division size and which offset make the event list line up with the exported file.
//
// Every trial keeps the rules of a plain scan (each note, in list order, takes the first unused exported note of its
// pitch, by start, that lies close enough), but finds that note through an index, skips used notes in near-constant
// time, and gives up on an offset as soon as the latest note has nothing to match. Trials that cannot differ from one
// that failed (an equal start among the candidates, equal ticks under another division size) are not repeated.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "engine/daw/logic_time_map.hpp"
#include "engine/model/arithmetic.hpp"
#include "engine/model/grouping.hpp"
#include "engine/model/limits.hpp"
#include "engine/model/time_base.hpp"
#include "engine/planning/pitch_index.hpp"

namespace rilvo {
namespace {

/// An exported note is an event-list note's own when their starts lie this close and their lengths that close: the
/// export comes back at half the ticks of the list, and each rounds on its own.
constexpr Tick kStartTolerance = 2;
constexpr Tick kLengthTolerance = 3;
/// Beyond every start that an index can hold.
constexpr Tick kAnyTick = 4 * kValueLimit.bound;

/// A note in ticks at 960 per quarter note: one of the export, or one of the event list under a trial map.
struct Timed {
    Tick pos;
    Tick len;
    std::int64_t pitch;

    bool operator==(const Timed&) const = default;
};

std::vector<Timed> exportedNotes(const RVSMF& exported) {
    return mapped(exported.notes, [](const RVNote& note) {
        return Timed{.pos = note.pos * kLogicTicksPerEngineTick,
                     .len = note.len * kLogicTicksPerEngineTick,
                     .pitch = note.pitch};
    });
}

/// The exported notes that one trial offset has not used yet.
class Counterparts {
public:
    Counterparts(const PitchIndex& index, std::span<const Timed> exported)
        : index_(index), exported_(exported), nextUnused_(index.all().size() + 1) {}

    bool matchAll(std::span<const Timed> placed, std::size_t latest, Tick offset) {
        if (!canMatch(placed[latest], offset)) return false;
        for (std::size_t place = 0; place < nextUnused_.size(); ++place) nextUnused_[place] = place;
        return std::all_of(placed.begin(), placed.end(), [&](const Timed& note) { return take(note, offset); });
    }

private:
    NoteStarts window(const Timed& note, Tick offset) const {
        const Tick wanted = note.pos - offset;
        return index_.between(note.pitch, wanted - kStartTolerance, wanted + kStartTolerance);
    }

    bool fits(const NoteStart& place, const Timed& note) const {
        return std::abs(exported_[place.note].len - note.len) <= kLengthTolerance;
    }

    /// Whether the note would find a match if nothing were used.
    bool canMatch(const Timed& note, Tick offset) const {
        const NoteStarts candidates = window(note, offset);
        return std::any_of(candidates.begin(), candidates.end(),
                           [&](const NoteStart& place) { return fits(place, note); });
    }

    bool take(const Timed& note, Tick offset) {
        const NoteStarts candidates = window(note, offset);
        const auto first = static_cast<std::size_t>(candidates.data() - index_.all().data());
        for (std::size_t place = unused(first); place < first + candidates.size(); place = unused(place + 1)) {
            if (!fits(index_.all()[place], note)) continue;
            nextUnused_[place] = place + 1;
            return true;
        }
        return false;
    }

    /// The first unused place at or after `place`, shortening the chains on the way.
    std::size_t unused(std::size_t place) {
        std::size_t root = place;
        while (nextUnused_[root] != root) root = nextUnused_[root];
        while (nextUnused_[place] != root) place = std::exchange(nextUnused_[place], root);
        return root;
    }

    const PitchIndex& index_;
    std::span<const Timed> exported_;
    std::vector<std::size_t> nextUnused_;  ///< Used places point further on; the end points to itself.
};

/// The first offset, tried from the candidates of the earliest note, under which every note finds its own match.
std::optional<Tick> offsetFor(std::span<const Timed> placed, const PitchIndex& index, std::span<const Timed> exported) {
    const auto byStart = [](const Timed& left, const Timed& right) { return left.pos < right.pos; };
    const auto earliest =
        static_cast<std::size_t>(std::min_element(placed.begin(), placed.end(), byStart) - placed.begin());
    const auto latest =
        static_cast<std::size_t>(std::max_element(placed.begin(), placed.end(), byStart) - placed.begin());
    const NoteStarts candidates = index.between(placed[earliest].pitch, -kAnyTick, kAnyTick);
    Counterparts counterparts(index, exported);
    for (std::size_t candidate = 0; candidate < candidates.size(); ++candidate) {
        if (candidate > 0 && candidates[candidate].tick == candidates[candidate - 1].tick) continue;
        const Tick offset = placed[earliest].pos - candidates[candidate].tick;
        if (counterparts.matchAll(placed, latest, offset)) return offset;
    }
    return std::nullopt;
}

/// The notes under a trial map, or nothing when one of them has no place in it.
std::optional<std::vector<Timed>> placedUnder(const LogicTimeMap& trial, std::span<const LogicTextNote> notes) {
    std::vector<Timed> placed;
    placed.reserve(notes.size());
    for (const LogicTextNote& note : notes) {
        const std::optional<Tick> start = trial.tick(note.pos);
        const std::optional<Tick> length = start ? trial.length(note.len, *start) : std::nullopt;
        if (!length) return std::nullopt;
        placed.push_back({.pos = *start, .len = *length, .pitch = note.pitch});
    }
    return placed;
}

Tick ticksOf(double beat, Tick offset) {
    return roundToInt(beat * static_cast<double>(kLogicPPQ)) + offset;
}

LogicTimeMap calibrated(LogicTimeMap::Fields fields, const RVSMF& exported, std::span<const RVTimeSig> signatures,
                        Tick offset) {
    for (std::size_t sig = 1; sig < signatures.size(); ++sig) {
        fields.sigs.push_back(
            {.tick = ticksOf(signatures[sig].beat, offset), .num = signatures[sig].num, .den = signatures[sig].den});
    }
    for (std::size_t change = 1; change < exported.tempo.size(); ++change) {
        fields.tempo.push_back(
            {.tick = ticksOf(exported.tempo[change].beat, offset), .bpm = exported.tempo[change].bpm});
    }
    return LogicTimeMap(std::move(fields));
}

}  // namespace

std::optional<LogicTimeMap> LogicTimeMap::calibrate(const LogicRegionLine& region, std::span<const LogicTextNote> notes,
                                                    const RVSMF& exported) {
    if (notes.empty() || notes.size() != exported.notes.size() || exported.tempo.empty()) return std::nullopt;
    const std::vector<RVTimeSig> signatures =
        exported.timesig.empty() ? std::vector<RVTimeSig>{kDefaultTimeSig} : exported.timesig;
    const Sig first{.tick = 0, .num = signatures.front().num, .den = signatures.front().den};
    const std::vector<Timed> counterparts = exportedNotes(exported);
    const PitchIndex index(std::span<const Timed>(counterparts), &Timed::pos);
    std::vector<std::vector<Timed>> failed;
    for (const Tick division : divisions) {
        // The trial map has the region's bar as origin and the first signature throughout, so the region's own
        // position, read in it, is the region start.
        Fields trial{.division = division,
                     .originBar = region.pos[0],
                     .regionStart = 0,
                     .sigs = {first},
                     .tempo = {{.tick = 0, .bpm = exported.tempo.front().bpm}}};
        const std::optional<Tick> regionStart = LogicTimeMap(trial).tick(region.pos);
        if (!regionStart) continue;
        trial.regionStart = *regionStart;
        const LogicTimeMap trialMap(trial);
        if (!trialMap.regionStartAbsolute()) continue;
        std::optional<std::vector<Timed>> placed = placedUnder(trialMap, notes);
        if (!placed || std::find(failed.begin(), failed.end(), *placed) != failed.end()) continue;
        if (const std::optional<Tick> offset = offsetFor(*placed, index, counterparts)) {
            return calibrated(std::move(trial), exported, signatures, *offset);
        }
        failed.push_back(std::move(*placed));
    }
    return std::nullopt;
}

}  // namespace rilvo
