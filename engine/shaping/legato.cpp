#include "engine/shaping/legato.hpp"

#include <algorithm>
#include <utility>

namespace rilvo {
namespace {

/// A junction is named by its track and tick.
using Place = std::pair<std::int64_t, Tick>;

}  // namespace

Legato::Legato(std::span<const NodeNote> notes, std::size_t nodeCount) : pitchOf_(nodeCount) {
    for (const NodeNote& note : notes) pitchOf_[note.node] = note.pitch;

    // Where notes begin, in order; only those where some note ends become junctions.
    const auto startOf = [&](std::size_t index) { return Place{notes[index].track, notes[index].start}; };
    const Indices byStart = orderBy(notes.size(), startOf);
    std::vector<Place> places;
    Indices placeOf(notes.size());
    for (const std::size_t index : byStart) {
        if (places.empty() || places.back() != startOf(index)) places.push_back(startOf(index));
        placeOf[index] = places.size() - 1;
    }
    std::vector<std::pair<std::size_t, std::size_t>> ends;  // (node, place)
    Indices junctionAt(places.size(), kNone);
    for (const NodeNote& note : notes) {
        const Place release{note.track, note.end};
        const auto found = std::lower_bound(places.begin(), places.end(), release);
        if (found == places.end() || *found != release) continue;
        const auto place = static_cast<std::size_t>(found - places.begin());
        ends.emplace_back(note.node, place);
        junctionAt[place] = 0;
    }
    std::size_t junctionCount = 0;
    for (std::size_t& junction : junctionAt) {
        if (junction != kNone) junction = junctionCount++;
    }

    // The nodes that begin at each junction, each once.
    std::vector<std::pair<std::size_t, std::size_t>> starts;  // (junction, node)
    Indices lastJunctionOf(nodeCount, kNone);
    for (const std::size_t index : byStart) {
        const std::size_t junction = junctionAt[placeOf[index]];
        if (junction == kNone) continue;
        if (std::exchange(lastJunctionOf[notes[index].node], junction) != junction) {
            starts.emplace_back(junction, notes[index].node);
        }
    }
    starters_ = Groups(junctionCount, starts);
    startsIn_ = Groups(nodeCount, mapped(starts, [](const auto& start) {
                           return std::pair{start.second, start.first};
                       }));

    // The junctions where each node's notes end, each once: many notes of one node may end at one.
    Indices lastNodeAt(junctionCount, kNone);
    Indices junctions;
    for (std::size_t node = 0; const IndexSpan reached : Groups(nodeCount, ends)) {
        junctions.clear();
        for (const std::size_t place : reached) {
            const std::size_t junction = junctionAt[place];
            if (std::exchange(lastNodeAt[junction], node) != node) junctions.push_back(junction);
        }
        endsIn_.append(junctions);
        ++node;
    }
}

HighestFollower::HighestFollower(const Legato& legato) : legato_(legato), highest_(legato.junctionCount()) {}

HighestFollower::HighestFollower(const Legato& legato, std::span<const Tick> values) : HighestFollower(legato) {
    for (std::size_t node = 0; node < values.size(); ++node) rise(node, values[node]);
}

void HighestFollower::reset(std::span<const Tick> values) {
    highest_.clear();
    for (std::size_t node = 0; node < values.size(); ++node) rise(node, values[node]);
}

Tick HighestFollower::of(std::size_t node) const {
    Tick highest = decltype(highest_)::kNothing;
    for (const std::size_t junction : legato_.endsIn(node)) {
        highest = std::max(highest, highest_.bestApartFrom(junction, legato_.pitchOf(node)));
    }
    return highest;
}

void HighestFollower::rise(std::size_t node, Tick value) {
    for (const std::size_t junction : legato_.startsIn(node)) highest_.bring(junction, legato_.pitchOf(node), value);
}

LowestLeader::LowestLeader(const Legato& legato) : legato_(legato), lowest_(legato.junctionCount()) {}

void LowestLeader::reset() {
    lowest_.clear();
}

Tick LowestLeader::of(std::size_t node) const {
    Tick lowest = decltype(lowest_)::kNothing;
    for (const std::size_t junction : legato_.startsIn(node)) {
        lowest = std::min(lowest, lowest_.bestApartFrom(junction, legato_.pitchOf(node)));
    }
    return lowest;
}

void LowestLeader::lead(std::size_t node, Tick value) {
    for (const std::size_t junction : legato_.endsIn(node)) lowest_.bring(junction, legato_.pitchOf(node), value);
}

}  // namespace rilvo
