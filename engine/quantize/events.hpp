// Fourth stage: all that the search needs to know about each chord, which from here on is an event.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/quantize/chords.hpp"

namespace rilvo::quantize {

enum class GraceKind : std::uint8_t {
    main,      ///< Gets a grid point.
    optional,  ///< May get one, or stay a grace note.
    unplaced,  ///< Never gets one.
};

/// Times are beats from the grid's origin; other events are named by their index. The members are ordered so that one
/// event takes no more room than it must: a long take holds one per chord.
struct Event {
    double t;        ///< Time: where its grid point is fitted, a quarter of the way from the first start to the mean.
    double first;    ///< The earliest start of its notes.
    double last;     ///< The latest start.
    double min_e;    ///< The earliest end.
    double min_dur;  ///< The shortest duration, beats.

    // Both in the onsets, which outlive the events.
    const Pin* pin = nullptr;            ///< That of the first of its heads that has one.
    const SoftPinCosts* soft = nullptr;  ///< The costs of its kind of pin, where the search may leave the pin.
    GridRange bounds;                    ///< Where it must lie, next to an ornament.
    GridRange window;                    ///< Where it should lie: near its selected notes.

    std::size_t gmain = kNone;  ///< Grace main: of a grace event, the main event that it leads to.
    std::size_t gnext = kNone;  ///< Grace next: of a grace event, the next one of its chain, nearer the main event.
    std::size_t glast = kNone;  ///< Grace last: of a main event, the last grace event that leads to it.

    // About the step from the event before. Its duration tells only if it has ended by the time this one begins; the
    // search works out what it asks of the step, and the cost of putting both on one grid point, as it comes by.
    double pdur = 0.0;  ///< Previous duration: the shortest of the event before, beats; 0 where it tells nothing.
    std::optional<double> nach;  ///< Nachschlag: the cost of trailing on its grid point, where that is possible.

    GraceKind gr = GraceKind::main;  ///< Grace role: whether it gets a grid point of its own.

    bool hardPinned() const { return pin != nullptr && soft == nullptr; }
    bool pinnedAt(GridPos position) const { return pin != nullptr && pin->position == position; }
};

/// The working context of one call.
struct Ctx {
    const Onsets& onsets;
    Chords chords;
    std::vector<Event> ev;  ///< One per chord, until the search has placed them.
};

Ctx buildEvents(const Onsets& onsets, Chords chords);

/// The cost of putting an event on the grid point of an earlier one.
double mergeCost(const Ctx& ctx, std::size_t earlier, std::size_t later);

}  // namespace rilvo::quantize
