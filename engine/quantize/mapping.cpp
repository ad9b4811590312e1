#include "engine/quantize/mapping.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/quantize/grace_placement.hpp"
#include "engine/quantize/params.hpp"

namespace rilvo::quantize {
namespace {

constexpr GridPos kHalfNote = 2 * kBeat;
constexpr GridPos kQuarterTriplet = 2 * kEighthTriplet;

/// A double on a pin this close to its head's new start is there already; beats.
constexpr double kSamePin = 1e-6;

/// An event that the search has given a grid point.
struct Landing {
    std::size_t event;
    GridPos q;  ///< Its position on the grid.
    GridPos barPhase;
    double songBeat;        ///< Where its notes go, song beats: the played start of a pin where one lies there.
    std::string_view grid;  ///< The grid name that its heads take.
    bool trip;              ///< On the triplet grid.
    bool refused;           ///< Too far from the playing, or across a refused neighbour: its notes stay.
};

/// No selected note of the event was played anywhere near `position`.
bool tooFar(const Ctx& ctx, std::size_t event, GridPos position) {
    bool anyMoves = false;
    for (const std::size_t member : ctx.chords.heads[event]) {
        const Head& head = ctx.onsets.heads[member];
        if (!head.selected || (head.pin && head.pin->position == position)) continue;
        const double beat = beatsOf(position);
        const double move = std::min(std::abs(head.latestSelected - beat), std::abs(head.earliestSelected - beat));
        if (move <= kMaxMoveMs * ctx.onsets.mb) return false;
        anyMoves = true;
    }
    return anyMoves;
}

std::vector<Landing> landingsOf(const Ctx& ctx, const Placement& placement) {
    const Indices placed = indicesWhere(placement.size(), [&](std::size_t event) { return placement[event].onGrid(); });
    return mapped(placed, [&](std::size_t event) {
        const Place& place = placement[event];
        const GridPos barPhase = ctx.onsets.grid.barPhase(place.q);
        return Landing{.event = event,
                       .q = place.q,
                       .barPhase = barPhase,
                       .songBeat = ctx.onsets.grid.songBeat(place.q),
                       .grid = gridName(barPhase, place.trip),
                       .trip = place.trip,
                       .refused = tooFar(ctx, event, place.q)};
    });
}

/// Triplets that divide a half note in three, up to its last third and with nothing in between, are quarter triplets.
void markQuarterTriplets(std::span<Landing> landings) {
    const auto phaseOf = [&](std::size_t index) { return landings[index].barPhase % kHalfNote; };
    const auto halfNoteOf = [&](std::size_t index) { return landings[index].q - phaseOf(index); };
    const auto fits = [&](std::size_t index) {
        return landings[index].trip ? phaseOf(index) % kQuarterTriplet == 0 : phaseOf(index) == 0;
    };
    const auto onLastThird = [&](std::size_t index) { return phaseOf(index) == 2 * kQuarterTriplet; };
    for (const IndexSpan group : runsOf(allIndices(landings.size()), halfNoteOf)) {
        if (!std::all_of(group.begin(), group.end(), fits) || std::none_of(group.begin(), group.end(), onLastThird))
            continue;
        for (const std::size_t index : group) {
            if (landings[index].trip) landings[index].grid = kQuarterTripletName;
        }
    }
}

// The events were the search's and are gone by now: what the notes need of an event, they read from its heads.

const Head* pinnedHeadOf(const Ctx& ctx, std::size_t event) {
    return ctx.onsets.firstPinned(ctx.chords.heads[event]);
}

double firstStartOf(const Ctx& ctx, std::size_t event) {
    return ctx.onsets.heads[ctx.chords.heads[event].front()].start;
}

double lastStartOf(const Ctx& ctx, std::size_t event) {
    return ctx.onsets.heads[ctx.chords.heads[event].back()].start;
}

/// A refused event stays where it was played, so a neighbour that would move across it is refused as well.
void refuseCrossings(const Ctx& ctx, std::span<Landing> landings) {
    const auto isFree = [&](const Landing& landing) { return pinnedHeadOf(ctx, landing.event) == nullptr; };
    for (std::size_t later = 1; later < landings.size(); ++later) {
        const Landing& stays = landings[later - 1];
        Landing& next = landings[later];
        if (stays.refused && isFree(next) && beatsOf(next.q) < lastStartOf(ctx, stays.event)) next.refused = true;
    }
    for (std::size_t later = landings.size(); later-- > 1;) {
        const Landing& stays = landings[later];
        Landing& previous = landings[later - 1];
        if (stays.refused && isFree(previous) && beatsOf(previous.q) > firstStartOf(ctx, stays.event))
            previous.refused = true;
    }
}

/// An event on its pin keeps the played start to the last bit, and hands it on to the next events on that grid point.
template <class Iterator>
void handOnExactStarts(const Ctx& ctx, Iterator landing, Iterator end) {
    std::optional<Pin> pin;
    for (; landing != end; ++landing) {
        const Head* const pinned = pinnedHeadOf(ctx, landing->event);
        if (pinned != nullptr && pinned->pin->position == landing->q) pin = pinned->pin;
        if (pin && pin->position == landing->q) landing->songBeat = pin->playedStart;
    }
}

/// Where a note of a landed event goes.
struct Snap {
    double start;           ///< The event's start, song beats.
    bool alreadyThere;      ///< The note sits there already, and keeps its start to the last bit.
    std::string_view grid;  ///< The grid name that it takes.
};

/// Moves a selected note to its event's start, unless it sits there already, and names the grid of either. A head takes
/// its event's grid name; a double takes its head's, which an unselected head off its pin does not have.
void snap(const RVCoreNote& note, const Snap& to, RVCoreInfo& answer) {
    if (to.alreadyThere || note.sel) answer.grid = to.grid;
    if (!to.alreadyThere && note.sel) answer.s = to.start;
}

/// Each placed event's landing, as the rules of the grid and of the played starts settle it.
std::vector<Landing> finalLandings(const Ctx& ctx, const Placement& placement) {
    std::vector<Landing> landings = landingsOf(ctx, placement);
    markQuarterTriplets(landings);
    refuseCrossings(ctx, landings);
    handOnExactStarts(ctx, landings.begin(), landings.end());
    handOnExactStarts(ctx, landings.rbegin(), landings.rend());
    return landings;
}

/// Snaps every note of the accepted events, and marks those of the events without a place as grace notes. Heads go
/// first, so that their doubles can follow them.
void snapNotes(std::span<const RVCoreNote> notes, const Ctx& ctx, std::span<const Landing> landings,
               std::span<RVCoreInfo> answers) {
    std::vector<const Landing*> landingOf(ctx.chords.heads.size(), nullptr);
    for (const Landing& landing : landings) landingOf[landing.event] = &landing;
    const auto headNoteOf = [&](std::size_t index) {
        const std::size_t head = ctx.onsets.links[index].head;
        return head == kNone ? kNone : ctx.onsets.heads[head].note;
    };
    const auto isHead = [&](std::size_t index) { return headNoteOf(index) == index; };
    const auto isDouble = [&](std::size_t index) { return headNoteOf(index) != kNone && headNoteOf(index) != index; };
    const auto snapAll = [&](auto isOne) {
        for (std::size_t index = 0; index < notes.size(); ++index) {
            if (!isOne(index)) continue;
            const NoteLink& link = ctx.onsets.links[index];
            const Landing* const landing = landingOf[ctx.chords.ofHead[link.head]];
            answers[index].grace = landing == nullptr;
            if (landing == nullptr || landing->refused) continue;
            const std::size_t headNote = headNoteOf(index);
            if (headNote == index) {
                const bool alreadyThere = link.pin == landing->q;
                snap(notes[index], {.start = landing->songBeat, .alreadyThere = alreadyThere, .grid = landing->grid},
                     answers[index]);
            } else {
                const bool alreadyThere = link.pin && std::abs(notes[index].s - landing->songBeat) < kSamePin;
                snap(notes[index],
                     {.start = landing->songBeat, .alreadyThere = alreadyThere, .grid = answers[headNote].grid},
                     answers[index]);
            }
        }
    };
    snapAll(isHead);
    snapAll(isDouble);
}

}  // namespace

void assignGroups(const Ctx& ctx, std::span<RVCoreInfo> answers) {
    for (std::size_t index = 0; index < answers.size(); ++index) {
        const std::size_t head = ctx.onsets.links[index].head;
        if (head != kNone) answers[index].group = static_cast<std::int64_t>(ctx.chords.ofHead[head]);
    }
}

void applyPlacement(std::span<const RVCoreNote> notes, const Ctx& ctx, const Placement& placement,
                    std::span<RVCoreInfo> answers) {
    snapNotes(notes, ctx, finalLandings(ctx, placement), answers);  // The landings are gone before the graces come.
    placeGraces(notes, ctx, answers);
}

}  // namespace rilvo::quantize
