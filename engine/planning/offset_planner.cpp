#include "engine/planning/offset_planner.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>

#include "engine/model/arithmetic.hpp"
#include "engine/model/grouping.hpp"
#include "engine/planning/look_alikes.hpp"
#include "engine/planning/pitch_index.hpp"
#include "engine/planning/split_unit.hpp"
#include "engine/shaping/timing_rules.hpp"

namespace rilvo {
namespace {

using Notes = std::span<const RVOffsetNote>;

constexpr Tick kCoarsestLevel = 24;    ///< Offsets in coarser multiples would no longer be the feel that was asked for.
constexpr Tick kLeastUnitsTried = 32;  ///< Split units up to this are tried however small the offsets are.

Tick largestSize(std::span<const Tick> offsets) {
    Tick largest = 0;
    for (const Tick offset : offsets) largest = std::max(largest, std::abs(offset));
    return largest;
}

/// Notes of one pitch that start within a tick of each other move together. Each cluster is a node of the rules.
struct Clusters {
    Indices clusterOf;         ///< For each note.
    std::vector<Tick> wanted;  ///< For each cluster.
    TimingRules rules;
};

Clusters findClusters(Notes notes, const PitchIndex& starts) {
    Partition sets = joinLookAlikes(starts, [](std::size_t, std::size_t) { return true; });
    std::vector<Tick> wanted(sets.count);
    for (std::size_t index = 0; index < notes.size(); ++index) wanted[sets.setOf[index]] = notes[index].off;

    std::vector<Tick> floor(sets.count, std::numeric_limits<Tick>::min());
    std::vector<NodeNote> nodeNotes(notes.size());
    for (std::size_t index = 0; index < notes.size(); ++index) {
        const RVOffsetNote& note = notes[index];
        const std::size_t cluster = sets.setOf[index];
        wanted[cluster] = sharedChange(wanted[cluster], note.off);
        floor[cluster] = std::max(floor[cluster], std::min<Tick>(-note.pos, 0));
        nodeNotes[index] = {
            .track = note.track, .pitch = note.pitch, .start = note.pos, .end = note.pos + note.len, .node = cluster};
    }
    TimingRules rules = findTimingRules(nodeNotes, std::move(floor), largestSize(wanted));
    return {.clusterOf = std::move(sets.setOf), .wanted = std::move(wanted), .rules = std::move(rules)};
}

/// Offsets of the clusters that keep the rules, and the unit that splits them into few enough steps.
struct Level {
    std::vector<Tick> offsets;
    Tick unit;
};

std::optional<Level> finestFittingLevel(const Clusters& clusters, std::int64_t maxSteps) {
    std::vector<Tick> settled = clusters.wanted;
    rvSettle(settled, clusters.rules);
    const Tick largestUnit = std::max(kLeastUnitsTried, largestSize(settled) + 1);
    for (Tick granularity = 1; granularity <= kCoarsestLevel; ++granularity) {
        std::vector<Tick> offsets = mapped(settled, [&](Tick offset) { return coarsened(offset, granularity); });
        if (granularity > 1) rvSettle(offsets, clusters.rules);
        if (const std::optional<Tick> unit = findSplitUnit(offsets, largestUnit, maxSteps)) {
            return Level{.offsets = std::move(offsets), .unit = *unit};
        }
    }
    return std::nullopt;
}

/// A step before its filter is written.
struct Shift {
    Tick amount;
    Indices members;
};

/// One shift for each distinct part other than 0, ascending.
void appendShifts(std::span<const Tick> parts, std::vector<Shift>& shifts) {
    const auto partOf = [&](std::size_t note) { return parts[note]; };
    Indices moving = indicesWhere(parts.size(), [&](std::size_t note) { return parts[note] != 0; });
    for (const IndexSpan members : runsOf(orderBy(std::move(moving), partOf), partOf)) {
        shifts.push_back({.amount = parts[members.front()], .members = {members.begin(), members.end()}});
    }
}

/// The coarse shifts, then the fine ones.
std::vector<Shift> splitIntoShifts(const Level& level, IndexSpan clusterOf) {
    const auto fine = [&](std::size_t cluster) { return floorMod(level.offsets[cluster], level.unit); };
    const auto coarse = [&](std::size_t cluster) { return level.offsets[cluster] - fine(cluster); };
    std::vector<Shift> shifts;
    appendShifts(mapped(clusterOf, coarse), shifts);
    appendShifts(mapped(clusterOf, fine), shifts);
    return shifts;
}

std::vector<Tick> startsOf(Notes notes) {
    return mapped(notes, [](const RVOffsetNote& note) { return note.pos; });
}

/// Of the first shift whose filter would catch an outsider, the members to blame. `rivals` lists for each note those
/// of its pitch that it could come across.
Indices findClashes(Notes notes, std::span<const Shift> shifts, std::span<const NoteStarts> rivals) {
    std::vector<Tick> starts = startsOf(notes);
    Indices lastShift(notes.size(), kNone);
    const auto clash = [&](std::size_t member, std::size_t other) {
        return lastShift[other] != lastShift[member] && std::abs(starts[other] - starts[member]) <= kFilterRoom &&
               lengthsAlike(notes[other].len, notes[member].len);
    };
    Indices clashing;
    for (std::size_t index = 0; index < shifts.size() && clashing.empty(); ++index) {
        const Shift& shift = shifts[index];
        for (const std::size_t member : shift.members) lastShift[member] = index;
        for (const std::size_t member : shift.members) {
            const auto clashes = [&](const NoteStart& rival) { return clash(member, rival.note); };
            if (std::any_of(rivals[member].begin(), rivals[member].end(), clashes)) clashing.push_back(member);
        }
        for (const std::size_t member : shift.members) starts[member] += shift.amount;
    }
    return clashing;
}

/// The level's shifts, after taking the offsets away from the clusters that clash on their way.
std::vector<Shift> shiftsWithoutClashes(Notes notes, const PitchIndex& starts, const Clusters& clusters, Level& level) {
    // A coarse shift can carry a note up to a unit beyond its offset.
    const std::vector<NoteStarts> rivals =
        starts.around(starts, 2 * largestSize(level.offsets) + level.unit + kFilterRoom);
    const auto stays = [&](std::size_t note) { return level.offsets[clusters.clusterOf[note]] == 0; };
    std::vector<Shift> shifts = splitIntoShifts(level, clusters.clusterOf);
    while (true) {
        const Indices clashing = findClashes(notes, shifts, rivals);
        if (clashing.empty()) return shifts;
        for (const std::size_t note : clashing) level.offsets[clusters.clusterOf[note]] = 0;
        rvSettle(level.offsets, clusters.rules);
        for (Shift& shift : shifts) std::erase_if(shift.members, stays);
        std::erase_if(shifts, [](const Shift& shift) { return shift.members.empty(); });
    }
}

std::vector<RVStep> writeSteps(Notes notes, std::vector<Shift> shifts) {
    std::vector<Tick> starts = startsOf(notes);
    std::vector<RVStep> steps;
    steps.reserve(shifts.size());
    for (Shift& shift : shifts) {
        std::vector<RVTerm> terms = mapped(shift.members, [&](std::size_t note) {
            return lookAlikeTerm(starts[note], notes[note].len, notes[note].pitch);
        });
        for (const std::size_t note : shift.members) starts[note] += shift.amount;
        steps.push_back({.terms = std::move(terms), .pos = RVOp::add(shift.amount), .idx = std::move(shift.members)});
    }
    return steps;
}

}  // namespace

RVOffsetPlan rvPlanOffsets(std::span<const RVOffsetNote> notes, std::int64_t maxSteps) {
    if (notes.empty()) return {};
    const PitchIndex starts(notes, &RVOffsetNote::pos);
    const Clusters clusters = findClusters(notes, starts);
    std::optional<Level> level = finestFittingLevel(clusters, maxSteps);

    RVOffsetPlan plan{.fits = level.has_value()};
    if (level) plan.steps = writeSteps(notes, shiftsWithoutClashes(notes, starts, clusters, *level));
    plan.applied = mapped(clusters.clusterOf, [&](std::size_t cluster) { return level ? level->offsets[cluster] : 0; });
    for (std::size_t note = 0; note < notes.size(); ++note) {
        if (clusters.wanted[clusters.clusterOf[note]] != 0 && plan.applied[note] == 0) ++plan.keptOnGrid;
    }
    return plan;
}

}  // namespace rilvo
