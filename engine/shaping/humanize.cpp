/*
 * Turns the first offset of each note into a final one that keeps the timing rules. Notes that
 * share target and pitch are merged into nodes, and from then on rules, offsets and resets are
 * indexed by node; only the last step copies the results back to the notes. The stages run in a
 * fixed order: starting offsets need the rules, reconciling needs starting offsets, and settling
 * takes what reconciling leaves. `rvEarlierEnds` stands apart and builds the map that callers pass
 * in as `before`.
 */
#include "engine/shaping/humanize.hpp"

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <utility>

#include "engine/model/grouping.hpp"
#include "engine/shaping/feel_model.hpp"
#include "engine/shaping/rule_solver.hpp"
#include "engine/shaping/timing_rules.hpp"

namespace rilvo {
namespace {

/// The notes of one target and pitch, on any tracks. They share one offset, or the unison would flam.
struct Node {
    Tick target;
    FirstOffset wish;  ///< The offset of its leading member, within the bounds of all.
    // Counts notes, not tracks. `reconcile` lets go of anchors with a size above 1 before lone
    // ones.
    std::int64_t size = 1;
};

// `ofNote` maps a note's index to its place in `list`; `inTime` holds places in `list`, ordered by
// target.
struct Nodes {
    std::vector<Node> list;  ///< In the order of their first notes.
    Indices ofNote;
    Indices inTime;
};

/// An anchor leads; among equals the smallest offset does, and of two such the early one.
void join(Node& node, const FirstOffset& member) {
    const auto standing = [](const FirstOffset& wish) {
        // False sorts before true, so an anchor wishing 12 beats a plain note wishing 3. A full
        // tie means equal anchor flag and offset, so the order of the notes can't change the
        // result.
        return std::tuple{!wish.anchor, std::abs(wish.offset), wish.offset};
    };
    const FirstOffset leader = standing(member) < standing(node.wish) ? member : node.wish;
    // Each floor is at most 0 and each ceiling at least 0, so the shared range always contains 0.
    // The leader's offset may fall outside it: 12 joined with a ceiling of 8 stays 12 here and is
    // clamped in `startingOffsets`.
    node.wish = {.offset = leader.offset,
                 .floor = std::max(node.wish.floor, member.floor),
                 .ceiling = std::min(node.wish.ceiling, member.ceiling),
                 .anchor = leader.anchor};
    ++node.size;
}

Nodes findNodes(std::span<const RVFeelNote> notes, std::span<const FirstOffset> first) {
    Indices firstOfUnison(notes.size());
    const auto unisonOf = [&](std::size_t index) { return std::pair{notes[index].target, notes[index].pitch}; };
    for (const IndexSpan unison : groupBy(notes.size(), unisonOf)) {
        for (const std::size_t index : unison) firstOfUnison[index] = unison.front();
    }
    Nodes nodes{.ofNote = Indices(notes.size())};
    nodes.list.reserve(notes.size());
    for (std::size_t index = 0; index < notes.size(); ++index) {
        // The front of a unison must be its lowest index, since later members read the node number
        // stored for it. Three notes of which the first and last are in unison give `ofNote` 0, 1,
        // 0.
        if (firstOfUnison[index] == index) {
            nodes.ofNote[index] = nodes.list.size();
            nodes.list.push_back({.target = notes[index].target, .wish = first[index]});
        } else {
            nodes.ofNote[index] = nodes.ofNote[firstOfUnison[index]];
            join(nodes.list[nodes.ofNote[index]], first[index]);
        }
    }
    nodes.inTime = orderBy(nodes.list.size(), [&](std::size_t node) { return nodes.list[node].target; });
    return nodes;
}

TimingRules rulesAmong(std::span<const RVFeelNote> notes, std::span<const FirstOffset> first, const Nodes& nodes) {
    std::vector<NodeNote> nodeNotes;
    nodeNotes.reserve(notes.size());
    Tick largestOffset = 0;
    for (std::size_t index = 0; index < notes.size(); ++index) {
        const RVFeelNote& note = notes[index];
        nodeNotes.push_back({.track = note.track,
                             .pitch = note.pitch,
                             .start = note.target,
                             .end = note.end,
                             .node = nodes.ofNote[index]});
        // Measured before clamping. As every node's range contains 0, clamping only brings a wish
        // nearer to 0, so no clamped wish is larger than this.
        largestOffset = std::max(largestOffset, std::abs(first[index].offset));
    }
    return findTimingRules(nodeNotes, mapped(nodes.list, [](const Node& node) { return node.wish.floor; }),
                           largestOffset);
}

/// An anchor will be held still, so it starts no earlier than the legato line after it can follow.
std::vector<Tick> startingOffsets(const Nodes& nodes, const TimingRules& rules) {
    std::vector<Tick> carriedFloor = rules.floor;
    HighestFollower highestFollowerFloor(rules.legato, carriedFloor);
    std::vector<Tick> offsets(nodes.list.size());
    // Runs from late to early, so that a follower's floor has been raised before its leaders ask
    // for it. With floors of -20, -5 and -2 along a line, the middle node rises to -2 and passes
    // that on, so an anchor at the head wishing -10 starts at -2.
    for (auto node = nodes.inTime.rbegin(); node != nodes.inTime.rend(); ++node) {
        if (const Tick carried = highestFollowerFloor.of(*node); carried > carriedFloor[*node]) {
            carriedFloor[*node] = carried;
            highestFollowerFloor.bring(*node, carried);
        }
        const FirstOffset& wish = nodes.list[*node].wish;
        const Tick offset = std::clamp(wish.offset, wish.floor, wish.ceiling);
        // Other nodes keep their clamped wish even below their followers; `reconcile` deals with
        // those.
        offsets[*node] = wish.anchor ? std::max(offset, carriedFloor[*node]) : offset;
    }
    return offsets;
}

/// Three attempts, each of which lets more anchors give way.
void reconcile(std::span<Tick> offsets, const Nodes& nodes, const TimingRules& rules) {
    // Every attempt works on the same offsets, so a later one goes on from where the earlier one
    // stopped.
    const auto attempt = [&](auto isHeld) { applyRules(offsets, rules, nodes.inTime, mapped(nodes.list, isHeld)); };
    attempt([](const Node& node) { return node.wish.anchor; });
    if (!violated(offsets, rules)) return;
    // Anchors shared by several notes are released first; lone anchors still hold.
    attempt([](const Node& node) { return node.wish.anchor && node.size == 1; });
    if (!violated(offsets, rules)) return;
    attempt([](const Node&) { return false; });
}

}  // namespace

RVFeelResult rvFeelOffsetsDetailed(std::span<const RVFeelNote> notes, std::span<const RVTempo> tempo,
                                   std::span<const RVTimeSig> timesig, double strength, double humanize,
                                   const RVEarlierEnds& before) {
    const FeelAmounts amounts{.strength = clampFraction(strength), .humanize = clampFraction(humanize)};
    // Fully on the grid without sway, every offset is 0, so the rules need no look. The exact
    // comparisons rely on the clamping above.
    if (amounts.strength == 1.0 && amounts.humanize == 0.0) return {.offsets = std::vector<Tick>(notes.size())};

    // Both lists are read in the caller's order, as the two lookups define it; only the velocity model sorts copies.
    const std::vector<FirstOffset> first = firstOffsets(notes, TempoMap(tempo), SignatureMap(timesig), amounts, before);
    const Nodes nodes = findNodes(notes, first);
    const TimingRules rules = rulesAmong(notes, first, nodes);
    std::vector<Tick> offsets = startingOffsets(nodes, rules);
    reconcile(offsets, nodes, rules);
    const std::vector<bool> reset = rvSettle(offsets, rules);

    // Counts notes rather than nodes: one reset node of three notes adds 3.
    return {.offsets = mapped(nodes.ofNote, [&](std::size_t node) { return offsets[node]; }),
            .settled =
                std::count_if(nodes.ofNote.begin(), nodes.ofNote.end(), [&](std::size_t node) { return reset[node]; })};
}

std::vector<Tick> rvFeelOffsets(std::span<const RVFeelNote> notes, std::span<const RVTempo> tempo,
                                std::span<const RVTimeSig> timesig, double strength, double humanize,
                                const RVEarlierEnds& before) {
    return rvFeelOffsetsDetailed(notes, tempo, timesig, strength, humanize, before).offsets;
}

RVEarlierEnds rvEarlierEnds(std::span<const RVNote> take, std::span<const RVFeelNote> humanized) {
    std::map<std::int64_t, Tick> firstTargets;
    for (const RVFeelNote& note : humanized) {
        // Inserts only for a track's first note; later ones find the entry and can only lower it.
        Tick& first = firstTargets.try_emplace(note.track, note.target).first->second;
        first = std::min(first, note.target);
    }
    RVEarlierEnds ends;
    for (const RVNote& note : take) {
        if (note.sel) continue;
        const auto first = firstTargets.find(note.track);
        // A note that starts exactly on the first target is not earlier. Tracks without an earlier
        // note get no entry.
        if (first == firstTargets.end() || note.pos >= first->second) continue;
        Tick& end = ends.try_emplace(note.track, note.pos + note.len).first->second;
        // The end may lie past the first target: with that at 960, a note at 480 lasting 600 gives
        // 1080.
        end = std::max(end, note.pos + note.len);
    }
    return ends;
}

}  // namespace rilvo
