#include "engine/daw/logic_time_map.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/daw/logic_ticks.hpp"
#include "engine/model/arithmetic.hpp"
#include "engine/model/grouping.hpp"

namespace rilvo {
namespace {

constexpr Tick kWholeNoteTicks = 4 * kLogicPPQ;
/// The furthest bar after the origin bar that has a start. 99999 bars of 4/4 at 120 bpm last more than two days, so no
/// region reaches it, and a position that names a later bar is not read.
constexpr std::int64_t kMaxBarsAfterOrigin = 99999;

/// A denominator below 2 counts whole notes.
Tick beatTicks(const LogicTimeMap::Sig& sig) {
    return kWholeNoteTicks / (sig.den >= 2 ? sig.den : 1);
}

/// A numerator below 2 gives bars of one beat.
MaybeTicks barTicks(const LogicTimeMap::Sig& sig) {
    return boundedProduct(sig.num >= 2 ? sig.num : 1, beatTicks(sig));
}

double beatsOf(Tick tick) {
    return static_cast<double>(tick) / static_cast<double>(kLogicPPQ);
}

}  // namespace

LogicTimeMap::LogicTimeMap(Fields fields) : fields_(std::move(fields)) {
    indexSignatures();
    indexBars();
}

LogicTimeMap LogicTimeMap::simple(const SimpleFields& fields) {
    return LogicTimeMap({.division = fields.division,
                         .originBar = fields.originBar,
                         .regionStart = 0,
                         .sigs = {{.tick = 0, .num = fields.num, .den = fields.den}},
                         .tempo = {{.tick = 0, .bpm = fields.bpm}}});
}

// The signature in force only ever moves to a later entry of the list, at the ticks where one starts; those steps are
// found once, so that a lookup is a binary search.
void LogicTimeMap::indexSignatures() {
    const Indices byTick = orderBy(fields_.sigs.size(), [&](std::size_t sig) { return fields_.sigs[sig].tick; });
    for (const std::size_t sig : byTick) {
        const Tick from = fields_.sigs[sig].tick;
        if (!inForce_.empty() && sig < inForce_.back().sig) continue;
        if (!inForce_.empty() && inForce_.back().from == from) inForce_.pop_back();
        inForce_.push_back({.from = from, .sig = sig});
    }
}

const LogicTimeMap::Sig& LogicTimeMap::sigAt(Tick tick) const {
    const auto after = std::upper_bound(inForce_.begin(), inForce_.end(), tick,
                                        [](Tick wanted, const InForce& step) { return wanted < step.from; });
    return fields_.sigs[after == inForce_.begin() ? 0 : std::prev(after)->sig];
}

// Between two signature steps every bar has the length of the one in force at the first bar start, so the bars are
// runs of equal bars: one per step at most, and `barStart` need not walk them.
void LogicTimeMap::indexBars() {
    std::int64_t bar = 0;
    Tick start = 0;
    for (;;) {
        const MaybeTicks length = barTicks(sigAt(start));
        bars_.push_back({.firstBar = bar, .start = start, .barLength = length});
        const auto next = std::upper_bound(inForce_.begin(), inForce_.end(), start,
                                           [](Tick wanted, const InForce& step) { return wanted < step.from; });
        if (next == inForce_.end() || !length || *length == 0) return;
        const Tick gap = next->from - start;
        const std::int64_t barsToNext = gap / *length + (gap % *length != 0 ? 1 : 0);
        if (barsToNext > kMaxBarsAfterOrigin - bar) return;
        const MaybeTicks nextStart = boundedSum(start, boundedProduct(barsToNext, length));
        if (!nextStart) return;  // The later bars lie beyond the limit, which the last run already finds.
        bar += barsToNext;
        start = *nextStart;
    }
}

std::optional<Tick> LogicTimeMap::barStart(std::int64_t bar) const {
    const std::optional<std::int64_t> barsAfterOrigin = checkedDifference(bar, fields_.originBar);
    if (!barsAfterOrigin || *barsAfterOrigin < 0 || *barsAfterOrigin > kMaxBarsAfterOrigin) return std::nullopt;
    const std::int64_t afterOrigin = *barsAfterOrigin;
    const auto after = std::upper_bound(bars_.begin(), bars_.end(), afterOrigin,
                                        [](std::int64_t wanted, const BarRun& run) { return wanted < run.firstBar; });
    const BarRun& run = *std::prev(after);
    if (afterOrigin == run.firstBar) return run.start;
    return boundedSum(run.start, boundedProduct(afterOrigin - run.firstBar, run.barLength));
}

std::optional<Tick> LogicTimeMap::tick(const LogicQuad& pos) const {
    const auto& [bar, beat, divisionStep, extraTicks] = pos;
    const MaybeTicks start = barStart(bar);
    if (!start) return std::nullopt;
    const MaybeTicks inBeats = boundedProduct(fromOne(beat), beatTicks(sigAt(*start)));
    const MaybeTicks inDivisions = boundedProduct(fromOne(divisionStep), fields_.division);
    return boundedSum(boundedSum(boundedSum(start, inBeats), inDivisions), fromOne(extraTicks));
}

std::optional<Tick> LogicTimeMap::length(const LogicQuad& len, Tick at) const {
    const auto& [bars, beats, divisionSteps, extraTicks] = len;
    const Sig& sig = sigAt(at);
    const MaybeTicks inBars = boundedProduct(bounded(bars), barTicks(sig));
    const MaybeTicks inBeats = boundedProduct(bounded(beats), beatTicks(sig));
    const MaybeTicks inDivisions = boundedProduct(bounded(divisionSteps), fields_.division);
    return boundedSum(boundedSum(boundedSum(inBars, inBeats), inDivisions), bounded(extraTicks));
}

std::vector<RVTempo> LogicTimeMap::coreTempo() const {
    std::vector<RVTempo> tempo{{.beat = 0.0, .bpm = fields_.tempo.front().bpm}};
    for (std::size_t change = 1; change < fields_.tempo.size(); ++change) {
        tempo.push_back({.beat = beatsOf(fields_.tempo[change].tick), .bpm = fields_.tempo[change].bpm});
    }
    return tempo;
}

std::vector<RVTimeSig> LogicTimeMap::coreTimesig() const {
    std::vector<RVTimeSig> sigs;
    for (const Sig& sig : fields_.sigs) {
        sigs.push_back({.beat = sigs.empty() ? 0.0 : beatsOf(sig.tick), .num = sig.num, .den = sig.den});
    }
    return sigs;
}

std::optional<Tick> LogicTimeMap::regionStartAbsolute() const {
    const std::int64_t barsBefore = fields_.originBar > 1 ? fields_.originBar - 1 : 0;
    return boundedSum(boundedProduct(barsBefore, barTicks(fields_.sigs.front())), bounded(fields_.regionStart));
}

}  // namespace rilvo
