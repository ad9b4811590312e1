#include "engine/quantize/onsets.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "engine/quantize/params.hpp"

namespace rilvo::quantize {
namespace {

using Notes = std::span<const RVCoreNote>;

/// The tempo is held to these: beats from 60 ms to 12 s long span every tempo that is played.
constexpr double kSlowestBpm = 5.0;
constexpr double kFastestBpm = 1000.0;
/// Pitches are held to this, which no instrument reaches and 32 bits hold.
constexpr std::int64_t kFurthestPitch = 100'000;
static_assert(kFurthestPitch <= std::numeric_limits<std::int32_t>::max());

/// However fast the tempo, a chord's spread stays under these, or it would swallow thirty-seconds; beats.
constexpr double kLargestChordSpread = 0.0625;
constexpr double kLargestWidestChord = 0.11;

/// Times are rounded to this many steps per beat, so that a take gives the same answer in whichever bar it lies.
constexpr double kLattice = 0x1p32;

constexpr double kPinTolerance = 1.2e-5;  ///< Grid units.

/// The resolutions at which takes are recorded, in ticks per beat.
constexpr std::array<std::int64_t, 4> TICKS{480, 960, 1000, 10000};
constexpr double kTickTolerance = 1e-4;

/// Where no more notes sit on the grid than chance puts there, a pin means nothing.
constexpr SoftPinCosts kChancePin{.unpin = 0.0, .keep = 40.0};

constexpr double kInfinity = std::numeric_limits<double>::infinity();

double usableBpm(double tempo) {
    return std::isfinite(tempo) && tempo > 0 ? std::clamp(tempo, kSlowestBpm, kFastestBpm) : kDefaultBpm;
}

double usableEnd(const RVCoreNote& note) {
    return std::isfinite(note.e) && note.e >= note.s ? std::min(note.e, note.s + kFurthestBeat) : note.s;
}

std::optional<Pin> pinOf(const RVCoreNote& note, double start, const Grid& grid) {
    const double units = kBeat * start;
    const double nearest = roundHalfUp(units);
    if (std::abs(units - nearest) >= kPinTolerance) return std::nullopt;
    const GridPos position = truncToInt(nearest);
    return onEitherGrid(grid.barPhase(position)) ? std::optional(Pin{position, note.s}) : std::nullopt;
}

/// Every usable note as a head of its own, in order.
std::vector<Head> singleNotes(Notes notes, const Indices& usable, const Grid& grid) {
    const double origin = grid.songBeat(0);
    const auto fromOrigin = [&](double beat) { return roundHalfUp((beat - origin) * kLattice) / kLattice; };
    const std::vector<Head> singles = mapped(usable, [&](std::size_t index) {
        const RVCoreNote& note = notes[index];
        const double start = fromOrigin(note.s);
        return Head{.note = index,
                    .start = start,
                    .end = fromOrigin(usableEnd(note)),
                    .pitch = static_cast<std::int32_t>(std::clamp(note.p, -kFurthestPitch, kFurthestPitch)),
                    .selected = note.sel,
                    .pin = pinOf(note, start, grid),
                    .earliestSelected = note.sel ? start : kInfinity,
                    .latestSelected = note.sel ? start : -kInfinity};
    });
    const Indices order = orderBy(singles.size(), [&](std::size_t single) {
        const Head& head = singles[single];
        return std::tuple{head.start, head.pitch, head.end, !head.selected};
    });
    return mapped(order, [&](std::size_t single) { return singles[single]; });
}

/// A bounced key, or one note recorded twice: `single` comes hard on the heels of `previous`, or after a mere blip.
bool doubles(const Head& single, const Head& head, const Head& previous, Notes notes, const Onsets& onsets) {
    const double spread = onsets.chordSpread + kSameTime;
    if (single.start - head.start > spread) return false;
    if (single.pin && head.pin && single.pin->position != head.pin->position) return false;
    const double doublingWindow = std::min(kParams.dup_ms * onsets.mb, onsets.chordSpread) + kSameTime;
    const RVCoreNote& previousNote = notes[previous.note];
    return single.start - previous.start <= doublingWindow || usableEnd(previousNote) - previousNote.s <= spread;
}

void absorb(Head& head, const Head& single) {
    if (single.duration() > head.duration()) head.end = head.start + single.duration();
    if (!head.pin) head.pin = single.pin;
    head.selected = head.selected || single.selected;
    head.earliestSelected = std::min(head.earliestSelected, single.earliestSelected);
    head.latestSelected = std::max(head.latestSelected, single.latestSelected);
}

/// Fills the heads and the links.
void joinDoubles(const std::vector<Head>& singles, Notes notes, Onsets& onsets) {
    Indices previousOfPitch(singles.size(), kNone);
    for (const IndexSpan line : groupBy(singles.size(), [&](std::size_t rank) { return singles[rank].pitch; })) {
        for (std::size_t next = 1; next < line.size(); ++next) previousOfPitch[line[next]] = line[next - 1];
    }
    onsets.heads.reserve(singles.size());
    onsets.links.resize(notes.size());
    for (std::size_t rank = 0; rank < singles.size(); ++rank) {
        const Head& single = singles[rank];
        NoteLink& link = onsets.links[single.note];
        if (single.pin) link.pin = single.pin->position;
        if (previousOfPitch[rank] != kNone) {
            const Head& previous = singles[previousOfPitch[rank]];
            link.head = onsets.links[previous.note].head;
            if (doubles(single, onsets.heads[link.head], previous, notes, onsets)) {
                absorb(onsets.heads[link.head], single);
                continue;
            }
        }
        link.head = onsets.heads.size();
        onsets.heads.push_back(single);
    }
}

/// How often a played note lands on a grid point by luck, at the resolution of the recording; 0 if that is unknown.
double chanceOfPin(std::span<const Head> heads) {
    for (const std::int64_t ticks : TICKS) {
        const auto onTick = [&](const Head& head) {
            const double tick = head.start * static_cast<double>(ticks);
            return std::abs(tick - roundHalfUp(tick)) <= kTickTolerance;
        };
        if (!std::all_of(heads.begin(), heads.end(), onTick)) continue;
        double gridTicks = 0.0;
        for (GridPos phase = 0; phase < kBeat; ++phase) {
            if (onEitherGrid(phase) && phase * ticks % kBeat == 0) ++gridTicks;
        }
        return gridTicks / static_cast<double>(ticks);
    }
    return 0.0;
}

/// The more of a group sits on the grid beyond chance, the dearer it is to leave a pin.
std::optional<SoftPinCosts> softPinCosts(std::span<const Head> heads, bool selected, double chance) {
    double members = 0.0;
    double pinned = 0.0;
    for (const Head& head : heads) {
        if (head.selected != selected) continue;
        ++members;
        if (head.pin) ++pinned;
    }
    if (chance == 0.0 || pinned == 0.0 || pinned == members) return std::nullopt;
    const double deliberate = (pinned / members - chance) / (1.0 - chance);
    if (deliberate <= 0) return kChancePin;
    const double odds = deliberate / (1.0 - deliberate) / chance;
    return SoftPinCosts{.unpin = std::log(odds + 1.0), .keep = std::log(1.0 / odds + 1.0)};
}

}  // namespace

const Head* Onsets::firstPinned(IndexSpan members) const {
    for (const std::size_t member : members) {
        if (heads[member].pin) return &heads[member];
    }
    return nullptr;
}

bool Onsets::sharePitch(IndexSpan some, IndexSpan others) const {
    const auto samePitch = [&](std::size_t one, std::size_t other) { return heads[one].pitch == heads[other].pitch; };
    return std::find_first_of(some.begin(), some.end(), others.begin(), others.end(), samePitch) != some.end();
}

std::optional<Onsets> prepareOnsets(std::span<const RVCoreNote> notes, double tempo, const BarLines& barLines) {
    const Indices usable =
        indicesWhere(notes.size(), [&](std::size_t index) { return std::abs(notes[index].s) <= kFurthestBeat; });
    if (usable.empty()) return std::nullopt;
    double earliest = kInfinity;
    for (const std::size_t index : usable) earliest = std::min(earliest, notes[index].s);

    const double mb = usableBpm(tempo) / kMsPerMinute;
    Onsets onsets{
        .grid = Grid(barLines, earliest),
        .mb = mb,
        .chordSpread = std::min(kParams.ch_t1 * mb, kLargestChordSpread),
        .widestChord = std::min(kParams.ch_t2 * mb, kLargestWidestChord),
        .fromSongStart = earliest >= 0,
        .anySelected = std::any_of(usable.begin(), usable.end(), [&](std::size_t index) { return notes[index].sel; })};
    joinDoubles(singleNotes(notes, usable, onsets.grid), notes, onsets);
    const double chance = chanceOfPin(onsets.heads);
    onsets.softPins = {softPinCosts(onsets.heads, false, chance), softPinCosts(onsets.heads, true, chance)};
    return onsets;
}

}  // namespace rilvo::quantize
