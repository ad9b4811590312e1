/*
 * Tests start offsets against the timing rules by plain comparison. `feelTestViolations` takes the
 * notes in order, tests each alone against tick 0 and its floor, then lets `listPairViolations`
 * set it as the earlier partner against the whole take. Both append to one list, so a rule appears
 * once for each time it is found broken. `offsets` is read by note index and needs an entry for
 * each note.
 */
#include "suites/selftests/feel_rules.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "engine/model/arithmetic.hpp"
#include "engine/model/time_base.hpp"

namespace rilvo::suites {
namespace {

// A chord on the track's earliest target counts as opening it in full, since only strictly earlier
// notes rule that out.
bool opensTrack(const RVFeelNote& note, std::span<const RVFeelNote> notes) {
    return std::none_of(notes.begin(), notes.end(), [&](const RVFeelNote& other) {
        return other.track == note.track && other.target < note.target;
    });
}

/// The rule, if any, that forbids a note to come earlier than it was played.
std::optional<std::string_view> floorRule(const RVFeelNote& note, std::span<const RVFeelNote> notes,
                                          const RVTimeSig& meter) {
    const Tick bar = meter.num * kWholeNote / meter.den;
    // Tick 0 is a bar line in each meter, so a note there reports this rule and never the next
    // one.
    if (note.target % bar == 0) return "bar line floor";
    if (opensTrack(note, notes)) return "first onset floor";
    return std::nullopt;
}

bool repeats(const RVFeelNote& note, const RVFeelNote& later) {
    return later.pitch == note.pitch && later.track == note.track && later.target >= note.end;
}

void listPairViolations(std::span<const RVFeelNote> notes, std::span<const Tick> offsets, std::size_t index,
                        std::vector<std::string_view>& broken) {
    const RVFeelNote& note = notes[index];
    const Tick offset = offsets[index];
    for (std::size_t otherIndex = 0; otherIndex < notes.size(); ++otherIndex) {
        const RVFeelNote& other = notes[otherIndex];
        const Tick otherOffset = offsets[otherIndex];
        if (otherOffset == offset) continue;  // notes that move alike break no rule between them
        if (inUnison(note, other)) broken.emplace_back("unison split");
        // The end moves with the start: with an end and a later target both at 480, offsets of 10
        // and 0 give 480 < 490, an overlap.
        if (repeats(note, other) && other.target + otherOffset < note.end + offset) {
            broken.emplace_back("same-pitch overlap");
        }
        if (continuesLegato(note, other) && offset < otherOffset) broken.emplace_back("legato gap");
    }
}

}  // namespace

Tick keptTiming(const RVFeelNote& note, double strength) {
    return roundToInt((1.0 - strength) * static_cast<double>(note.played - note.target));
}

bool continuesLegato(const RVFeelNote& note, const RVFeelNote& next) {
    return next.target == note.end && next.track == note.track && next.pitch != note.pitch;
}

bool inUnison(const RVFeelNote& note, const RVFeelNote& other) {
    return other.target == note.target && other.pitch == note.pitch;
}

std::vector<std::string_view> feelTestViolations(std::span<const RVFeelNote> notes, std::span<const Tick> offsets,
                                                 double strength, const RVTimeSig& meter) {
    std::vector<std::string_view> broken;
    for (std::size_t index = 0; index < notes.size(); ++index) {
        const RVFeelNote& note = notes[index];
        if (note.target + offsets[index] < 0) broken.emplace_back("tick 0");
        // With strength 0.5, a note played 10 ticks early keeps -5, so -5 passes and -6 breaks a
        // floor. One played late keeps a positive part, and its limit is 0.
        if (offsets[index] < std::min<Tick>(keptTiming(note, strength), 0)) {
            if (const auto rule = floorRule(note, notes, meter)) broken.push_back(*rule);
        }
        listPairViolations(notes, offsets, index, broken);
    }
    return broken;
}

}  // namespace rilvo::suites
