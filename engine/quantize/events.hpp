// Fourth stage: all that the search needs to know about each chord, which from here on is an event.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "engine/quantize/chords.hpp"

namespace rilvo::quantize {

enum class GraceKind {
    main,      ///< Gets a grid point.
    optional,  ///< May get one, or stay a grace note.
    unplaced,  ///< Never gets one.
};

/// Times are beats from the grid's origin; other events are named by their index.
struct Event {
    double t;        ///< The time that its grid point is fitted to.
    double first;    ///< The earliest start of its notes.
    double last;     ///< The latest start.
    double min_e;    ///< The earliest end.
    double min_dur;  ///< The shortest duration.

    std::optional<Pin> pin;
    std::optional<SoftPinCosts> soft;  ///< Present when the search may leave the pin.
    GridRange bounds;                  ///< Where it must lie, next to an ornament.
    GridRange window;                  ///< Where it should lie: near its selected notes.

    GraceKind gr = GraceKind::main;
    std::size_t gmain = kNone;  ///< Of a grace event: its main event.
    std::size_t gnext = kNone;  ///< Of a grace event: the next one of its chain.
    std::size_t glast = kNone;  ///< Of a main event: the last grace event that leads to it.

    // About the step from the event before. Its duration tells only if it has ended by the time this one begins.
    double pdur = 0.0;           ///< That duration; 0 where it tells nothing.
    double need = 0.0;           ///< The grid units that it asks for.
    double merge = 0.0;          ///< The cost of putting both on one grid point.
    std::optional<double> nach;  ///< The cost of trailing on its grid point as a nachschlag, where that is possible.

    bool hardPinned() const { return pin && !soft; }
    bool pinnedAt(GridPos position) const { return pin && pin->position == position; }
};

/// The working context of one call.
struct Ctx {
    const Onsets& onsets;
    Chords chords;
    std::vector<Event> ev;  ///< One per chord.
};

Ctx buildEvents(const Onsets& onsets, Chords chords);

/// The cost of putting an event on the grid point of an earlier one.
double mergeCost(const Ctx& ctx, std::size_t earlier, std::size_t later);

}  // namespace rilvo::quantize
