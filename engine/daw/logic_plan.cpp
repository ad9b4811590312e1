/*
 * Carries a region's notes through the engine and back. make turns event-list notes into ticks
 * through the time map and stops at the first one that has none, so a finished plan has ticks for
 * every note. compute sends coarser copies of them to the engine, compares the answer with what
 * was sent, not with the finer originals, and rebuilds the selected notes that differ. One index
 * means the same note in the plan, the engine's input and the expected end state.
 */
#include "engine/daw/logic_plan.hpp"

#include <algorithm>
#include <utility>

#include "engine/model/arithmetic.hpp"
#include "engine/model/grouping.hpp"

namespace rilvo {
namespace {

/// To the nearest tick of the engine, halves away from zero.
Tick toEngineTicks(Tick ticks) {
    return roundToInt(static_cast<double>(ticks) / static_cast<double>(kLogicTicksPerEngineTick));
}

/// A note as the engine left it. What the engine kept keeps its exact ticks, odd ones included; what it changed is
/// scaled back from the engine's ticks.
LogicNoteTicks replacementOf(const LogicNoteTicks& before, const RVNote& sent, const RVNote& corrected) {
    // Comparing with the sent value keeps rounding from looking like a correction. A position of
    // 241 is sent as 121: if 121 comes back, the note stays at 241, not 242; if 120 comes back, it
    // moves to 240.
    return {.pos = corrected.pos == sent.pos ? before.pos : corrected.pos * kLogicTicksPerEngineTick,
            .len = corrected.len == sent.len ? before.len : corrected.len * kLogicTicksPerEngineTick,
            .channel = before.channel,
            .pitch = before.pitch,
            .vel = corrected.vel,
            .relVel = before.relVel};
}

}  // namespace

std::string LogicNoteTicks::key() const {
    return std::to_string(pos) + "|" + std::to_string(len) + "|" + std::to_string(channel) + "|" +
           std::to_string(pitch) + "|" + std::to_string(vel);
}

Result<LogicPlan, LogicPlan::Problem> LogicPlan::make(std::span<const LogicTextNote> selected,
                                                      std::span<const LogicTextNote> context, LogicTimeMap map) {
    if (!map.regionStartAbsolute()) return Problem::position;
    std::vector<Note> notes;
    notes.reserve(selected.size() + context.size());
    // Selected notes go first, so an index in Outcome::changed is also the note's index in the
    // caller's selected list.
    for (const auto& [group, isSelected] : {std::pair{selected, true}, std::pair{context, false}}) {
        for (const LogicTextNote& note : group) {
            const std::optional<LogicNoteTicks> converted = toTicks(note, map);
            if (!converted) return Problem::position;
            notes.push_back({.text = note, .selected = isSelected, .ticks = *converted});
        }
    }
    return LogicPlan(std::move(map), std::move(notes));
}

std::optional<LogicNoteTicks> LogicPlan::toTicks(const LogicTextNote& note, const LogicTimeMap& map) {
    const std::optional<Tick> pos = map.tick(note.pos);
    // The position must come first, because a bar or beat in the length is measured by the
    // signature in force there: one bar is 3840 ticks in 4/4 but 2880 in 3/4. Without a position
    // the length stays empty too, so one test covers both.
    const std::optional<Tick> len = pos ? map.length(note.len, *pos) : std::nullopt;
    if (!len) return std::nullopt;
    return LogicNoteTicks{
        .pos = *pos, .len = *len, .channel = note.channel, .pitch = note.pitch, .vel = note.vel, .relVel = note.relVel};
}

std::vector<LogicNoteTicks> LogicPlan::ticks() const {
    return mapped(notes_, [](const Note& note) { return note.ticks; });
}

std::vector<RVNote> LogicPlan::coreNotes() const {
    std::vector<RVNote> notes;
    notes.reserve(notes_.size());
    for (const Note& note : notes_) {
        // A length of 0 would stay 0 after scaling; the engine gets at least 1. If it leaves that
        // 1 alone, replacementOf restores the original 0.
        notes.push_back({.pos = toEngineTicks(note.ticks.pos),
                         .len = std::max(toEngineTicks(note.ticks.len), Tick{1}),
                         .pitch = note.ticks.pitch,
                         .vel = note.ticks.vel,
                         .sel = note.selected,
                         .track = 0});
    }
    return notes;
}

LogicPlan::Outcome LogicPlan::compute(const RVDirectSettings& settings) const {
    const std::vector<RVNote> sent = coreNotes();
    Outcome outcome{.result = rvComputeDirect(sent, map_.coreTempo(), map_.coreTimesig(), settings),
                    .expected = ticks()};
    const std::vector<RVNote>& corrected = outcome.result.final;
    // Pairing by index relies on the engine returning the notes in the order they were sent.
    for (std::size_t index = 0; index < sent.size(); ++index) {
        const bool same = corrected[index].pos == sent[index].pos && corrected[index].len == sent[index].len &&
                          corrected[index].vel == sent[index].vel;
        // A context note keeps its original ticks in the end state, even where the engine's answer
        // differs.
        if (!notes_[index].selected || same) continue;
        const LogicNoteTicks replacement = replacementOf(notes_[index].ticks, sent[index], corrected[index]);
        outcome.changed.push_back(index);
        outcome.replacements.push_back(replacement);
        outcome.expected[index] = replacement;
    }
    return outcome;
}

std::string_view logicProblemText(LogicPlan::Problem problem) {
    switch (problem) {
        case LogicPlan::Problem::position: return "A note position could not be read.";
        case LogicPlan::Problem::overlapsRegionStart:
            return "A note would land before the start of its region (Logic would lengthen the region). Lengthen the "
                   "region to the left or leave that note out.";
    }
    return {};
}

bool rvSameNotes(std::span<const std::string> left, std::span<const std::string> right) {
    // Sorting copies leaves the callers' lists untouched and makes repeats count: a, a, b does not
    // match a, b, b.
    std::vector<std::string> sortedLeft(left.begin(), left.end());
    std::vector<std::string> sortedRight(right.begin(), right.end());
    std::sort(sortedLeft.begin(), sortedLeft.end());
    std::sort(sortedRight.begin(), sortedRight.end());
    return sortedLeft == sortedRight;
}

}  // namespace rilvo
