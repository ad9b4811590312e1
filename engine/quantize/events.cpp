/*
 * Turns each chord into one event and prices how neighbouring events may share a grid point. A
 * first pass describes every event by itself: its times, pin, bounds, selection window and grace
 * role. Further passes over the finished list link grace events to their main events, note what a
 * duration says of the next step, and price broken chords. These passes look at neighbours and at
 * main events further on, so every event has to exist before they start. The price of merging two
 * events is worked out on demand from the same data.
 */
#include "engine/quantize/events.hpp"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "engine/model/statistics.hpp"
#include "engine/quantize/params.hpp"

namespace rilvo::quantize {
namespace {

/// An event that sounds longer than this into the next one is held over it.
constexpr double kLegatoOverlapMs = 45.0;

/// Two events are one spread chord when they overlap by this share of the shorter one, and this long.
constexpr double kChordOverlapShare = 0.3;
// This floor outweighs the share when the shorter event lasts less than about 67 ms, as 0.3 × 67
// is about 20.
constexpr double kChordOverlapMs = 20.0;

// Spans the selected times of all the heads, widened on both sides by the longest allowed move. If
// the earliest lies after the latest there is nothing to stay near, and the default range is
// returned.
GridRange selectionWindow(const Onsets& onsets, IndexSpan heads) {
    const double earliest = smallestOf(heads, [&](std::size_t head) { return onsets.heads[head].earliestSelected; });
    const double latest = largestOf(heads, [&](std::size_t head) { return onsets.heads[head].latestSelected; });
    if (earliest > latest) return {};
    const double reach = kMaxMoveMs * onsets.mb;
    // Rounds inwards, so that no grid point outside the reach gets in. The slack keeps a point
    // that lies right on the edge when floating-point error puts the edge a hair beyond it.
    return {ceilToInt((earliest - reach) * kBeat - kGridSlack), floorToInt((reach + latest) * kBeat + kGridSlack)};
}

/// A grace note whose main note stays put may still need a grid point, if it is one of an even stream of moving notes.
bool inEvenStream(const Onsets& onsets, std::span<const Figure> figures, std::size_t grace) {
    const double start = onsets.heads[grace].start;
    const double gapAfter = onsets.heads[figures[grace].main].start - start;
    // Walks back past notes struck together with the grace note and past notes that are not main.
    // The first main note beyond them decides alone.
    for (std::size_t before = grace; before-- > 0;) {
        const double gapBefore = start - onsets.heads[before].start;
        if (gapBefore <= onsets.chordSpread + kSameTime || !figures[before].isMain()) continue;
        // Tested in both directions, so that neither gap may be much longer than the other. With a
        // factor of 1.5, gaps of 0.2 and 0.3 beats would pass, and 0.2 and 0.4 would not.
        return onsets.heads[before].movable() && gapBefore <= kParams.gr_stream * gapAfter + kSameTime &&
               gapAfter <= kParams.gr_stream * gapBefore + kSameTime;
    }
    return false;
}

// The first head can speak for its whole chord, because a head that is still a grace or ornament
// note after chord finding is alone in its chord.
GraceKind graceKindOf(const Onsets& onsets, std::span<const Figure> figures, std::size_t head) {
    const Figure& figure = figures[head];
    if (figure.isMain()) return GraceKind::main;
    const bool mayBePlaced =
        figure.isGrace() && (onsets.heads[figure.main].movable() || inEvenStream(onsets, figures, head));
    return mayBePlaced ? GraceKind::optional : GraceKind::unplaced;
}

Event describe(const Onsets& onsets, const Chords& chords, std::size_t chord) {
    const IndexSpan heads = chords.heads[chord];
    Event event{.t = chords.times[chord],
                .first = onsets.heads[heads.front()].start,
                .last = onsets.heads[heads.back()].start,
                .min_e = smallestOf(heads, [&](std::size_t head) { return onsets.heads[head].end; }),
                .min_dur = smallestOf(heads, [&](std::size_t head) { return onsets.heads[head].duration(); }),
                .window = selectionWindow(onsets, heads),
                .gr = graceKindOf(onsets, chords.figures, heads.front())};
    if (const Head* const pinned = onsets.firstPinned(heads)) {
        event.pin = &*pinned->pin;
        // Held by reference, because the event keeps the address: a local copy would be gone after
        // this block.
        const std::optional<SoftPinCosts>& soft = onsets.softPinOf(*pinned);
        event.soft = soft ? &*soft : nullptr;
    }
    // Intersects the ranges of all heads, so the event must satisfy each of them.
    for (const std::size_t head : heads) event.bounds = event.bounds.within(chords.figures[head].bounds);
    return event;
}

void linkGraces(const Chords& chords, std::span<Event> events) {
    for (std::size_t index = 0; index < events.size(); ++index) {
        const Figure& figure = chords.figures[chords.heads[index].front()];
        if (figure.isMain()) continue;
        events[index].gmain = chords.ofHead[figure.main];
        // Events are visited in ascending order, so the last grace event to write here is the one
        // that remains.
        events[events[index].gmain].glast = index;
        if (figure.chainNext != kNone) events[index].gnext = chords.ofHead[figure.chainNext];
    }
}

bool bothMain(const Event& earlier, const Event& later) {
    return earlier.gr == GraceKind::main && later.gr == GraceKind::main;
}

void describeSteps(Ctx& ctx) {
    const Onsets& onsets = ctx.onsets;
    for (std::size_t index = 1; index < ctx.ev.size(); ++index) {
        const Event& previous = ctx.ev[index - 1];
        Event& event = ctx.ev[index];
        const double release =
            largestOf(ctx.chords.heads[index - 1], [&](std::size_t head) { return onsets.heads[head].end; });
        // The latest release of the event before decides, though its shortest duration is what
        // gets stored. At 0.002 beats per ms the limit is 0.09 beats: a release 0.05 beats into
        // this event still counts, one 0.10 beats into it leaves the duration at 0.
        if (!bothMain(previous, event) || release > kLegatoOverlapMs * onsets.mb + event.first + kSameTime) continue;
        event.pdur = previous.min_dur;
    }
}

/// How an event lies against the one before, if the two are close enough in time and far enough apart in pitch to be a
/// broken chord.
enum class Break { none, upward, downward, interleaved };

Break breakInto(const Ctx& ctx, std::size_t index) {
    const Event& previous = ctx.ev[index - 1];
    const Event& event = ctx.ev[index];
    if (!bothMain(previous, event) || previous.pin != nullptr || event.pin != nullptr || event.bounds != GridRange{})
        return Break::none;
    if (event.first - previous.last > ctx.onsets.upTo(kParams.nach_gap)) return Break::none;
    bool anyRises = false;
    bool anyFalls = false;
    for (const std::size_t from : ctx.chords.heads[index - 1]) {
        for (const std::size_t to : ctx.chords.heads[index]) {
            const std::int64_t step = ctx.onsets.heads[to].pitch - ctx.onsets.heads[from].pitch;
            // One pair of notes too close in pitch rules out the whole step, however far apart the
            // others are.
            if (std::abs(step) < kParams.nach_iv) return Break::none;
            (step > 0 ? anyRises : anyFalls) = true;
        }
    }
    if (anyRises && anyFalls) return Break::interleaved;
    return anyRises ? Break::upward : Break::downward;
}

double nachschlagCost(const Event& previous, const Event& event, double mb) {
    // Negative when a note of either event ends before the last note of this one starts.
    const double held = std::min(event.min_e, previous.min_e) - event.last;
    const bool sustained = kParams.nach_sus * (event.last - previous.first) - kSameTime <= held;
    const double gap = (event.first - previous.last) / (kParams.nach_ref * mb);
    return kParams.nach_slope * square(gap) + (sustained ? kParams.nach_cost_sus : kParams.nach_cost);
}

/// A run of events that break in the same way, with enough notes in all, may be one chord on one grid point.
void allowNachschlags(Ctx& ctx) {
    // Entry i is the step from event i - 1 to event i. Entry 0 stays none, so a run that breaks
    // never begins there and the event before it exists.
    std::vector<Break> breaks(ctx.ev.size(), Break::none);
    for (std::size_t index = 1; index < breaks.size(); ++index) breaks[index] = breakInto(ctx, index);
    for (const IndexSpan run : runsOf(allIndices(breaks.size()), [&](std::size_t index) { return breaks[index]; })) {
        if (breaks[run.front()] == Break::none) continue;
        // The event before the run is the chord's first part, so its notes count too: steps 3 and
        // 4 join events 2, 3 and 4.
        std::size_t notes = ctx.chords.heads[run.front() - 1].size();
        for (const std::size_t index : run) notes += ctx.chords.heads[index].size();
        if (notes < kParams.nach_tones) continue;
        for (const std::size_t index : run)
            ctx.ev[index].nach = nachschlagCost(ctx.ev[index - 1], ctx.ev[index], ctx.onsets.mb);
    }
}

}  // namespace

double mergeCost(const Ctx& ctx, std::size_t earlier, std::size_t later) {
    // The order of the tests matters: a shared pitch outranks everything else, and a grace event
    // on its own main event is priced without looking at overlap.
    if (ctx.onsets.sharePitch(ctx.chords.heads[earlier], ctx.chords.heads[later])) return kParams.c_merge_same;
    if (ctx.ev[earlier].gmain == later) return kParams.c_merge_hi;
    const double overlap = ctx.ev[earlier].min_e - ctx.ev[later].first;
    const double shortest = std::min(ctx.ev[earlier].min_dur, ctx.ev[later].min_dur);
    const double chordOverlap = std::max(kChordOverlapShare * shortest, kChordOverlapMs * ctx.onsets.mb) - kSameTime;
    return overlap >= chordOverlap ? kParams.c_merge_lo : kParams.c_merge_hi;
}

// The context refers to the onsets and its events point into them, so they must outlive it. The
// chords are moved in, hence read from the context from here on.
Ctx buildEvents(const Onsets& onsets, Chords chords) {
    Ctx ctx{.onsets = onsets, .chords = std::move(chords)};
    ctx.ev.reserve(ctx.chords.times.size());
    for (std::size_t chord = 0; chord < ctx.chords.times.size(); ++chord)
        ctx.ev.push_back(describe(onsets, ctx.chords, chord));
    linkGraces(ctx.chords, ctx.ev);
    describeSteps(ctx);
    allowNachschlags(ctx);
    return ctx;
}

}  // namespace rilvo::quantize
