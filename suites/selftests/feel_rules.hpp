// The six rules that `feeltest` holds start offsets to.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "engine/model/note.hpp"
#include "engine/shaping/humanize.hpp"

namespace rilvo::suites {

/// The part of a note's played timing that quantizing at `strength` leaves it.
Tick keptTiming(const RVFeelNote& note, double strength);

/// Whether `next` carries on the line of `note`: another pitch on its track, starting exactly where it ends.
bool continuesLegato(const RVFeelNote& note, const RVFeelNote& next);

/// Whether two notes have one pitch and target, on any tracks.
bool inUnison(const RVFeelNote& note, const RVFeelNote& other);

/// The name of the rule, each time that `offsets` (one per note) break one, note by note:
///
/// - "tick 0": a note starts before the song.
/// - "bar line floor", "first onset floor": a note on a bar line of `meter`, or one that opens its track, comes
///   earlier than both its target and its `keptTiming`.
/// - "unison split": notes in unison move differently. Reported from both notes.
/// - "same-pitch overlap": a note runs into a later one of its pitch and track.
/// - "legato gap": a note moves later than the one whose line it continues.
///
/// On purpose this shares no code with the engine's timing rules, and compares every note with every other.
std::vector<std::string_view> feelTestViolations(std::span<const RVFeelNote> notes, std::span<const Tick> offsets,
                                                 double strength, const RVTimeSig& meter);

}  // namespace rilvo::suites
