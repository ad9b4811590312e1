// Legato between nodes, linked through the ticks where the notes of a track begin.
//
// A note that ends where other notes of its track begin goes on into every one of them but those of its own pitch. A
// pile of notes on one tick would so link each of them to all the others, a square of links. Instead each tick where
// notes of a track begin and others of it end is one junction: it holds the nodes that begin there and is reached by
// the nodes that end there, and every question about a node's followers is asked of its junctions. A pile then costs
// what it holds.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "engine/model/grouping.hpp"
#include "engine/model/note.hpp"

namespace rilvo {

/// A note before its offset is added. Notes of one pitch that start on one tick belong to one node, on any track.
struct NodeNote {
    std::int64_t track;
    std::int64_t pitch;
    Tick start;
    Tick end;
    std::size_t node;
};

/// The nodes that begin where a node ends, on the same track and at another pitch, are its followers: an offset below
/// theirs would open a gap in the line.
class Legato {
public:
    Legato() = default;
    Legato(std::span<const NodeNote> notes, std::size_t nodeCount);

    std::size_t junctionCount() const { return starters_.size(); }
    std::int64_t pitchOf(std::size_t node) const { return pitchOf_[node]; }

    /// The junctions where the node's notes begin.
    IndexSpan startsIn(std::size_t node) const { return startsIn_[node]; }
    /// The junctions where the node's notes end: its followers are those that begin there, but its own pitch.
    IndexSpan endsIn(std::size_t node) const { return endsIn_[node]; }
    /// The nodes that begin at a junction, one for each pitch.
    IndexSpan startersOf(std::size_t junction) const { return starters_[junction]; }

private:
    std::vector<std::int64_t> pitchOf_;
    Groups startsIn_;
    Groups endsIn_;
    Groups starters_;
};

/// Values that nodes bring to the junctions on one side of them, and for each node the best value that another pitch
/// has brought to the junctions on its other side. Each junction keeps the best two values of different pitches, so
/// that a node that asks for the best of all pitches but its own finds it in one of them. A pitch's value may only get
/// better; `Better` is std::greater for the largest value, std::less for the smallest.
template <class Better>
class ThroughJunctions {
public:
    /// What a node finds where nobody has brought anything: the worst of all ticks.
    static constexpr Tick kNothing =
        Better{}(Tick{0}, Tick{1}) ? std::numeric_limits<Tick>::max() : std::numeric_limits<Tick>::min();

    /// As though nobody had brought anything.
    void clear() { std::fill(best_.begin(), best_.end(), TopTwo{}); }

    void bring(std::size_t node, Tick value) {
        for (const std::size_t junction : (legato_.*brings_)(node)) bringTo(junction, legato_.pitchOf(node), value);
    }

    Tick of(std::size_t node) const {
        Tick best = kNothing;
        for (const std::size_t junction : (legato_.*asks_)(node)) {
            const auto& [first, second] = best_[junction];
            const Tick apart = first.pitch == legato_.pitchOf(node) ? second.value : first.value;
            if (better_(apart, best)) best = apart;
        }
        return best;
    }

protected:
    using Side = IndexSpan (Legato::*)(std::size_t) const;

    ThroughJunctions(const Legato& legato, Side brings, Side asks)
        : legato_(legato), brings_(brings), asks_(asks), best_(legato.junctionCount()) {}

private:
    struct Brought {
        Tick value = kNothing;
        std::int64_t pitch = 0;
    };
    struct TopTwo {
        Brought first;
        Brought second;  ///< Of another pitch than the first.
    };

    void bringTo(std::size_t junction, std::int64_t pitch, Tick value) {
        auto& [first, second] = best_[junction];
        // An empty place holds kNothing, which any value beats, so the pitch it shows never matters.
        if (first.pitch == pitch) {
            if (better_(value, first.value)) first.value = value;
        } else if (second.pitch == pitch) {
            if (better_(value, second.value)) second.value = value;
            if (better_(second.value, first.value)) std::swap(first, second);
        } else if (better_(value, first.value)) {
            second = first;
            first = {.value = value, .pitch = pitch};
        } else if (better_(value, second.value)) {
            second = {.value = value, .pitch = pitch};
        }
    }

    const Legato& legato_;
    Side brings_;
    Side asks_;
    std::vector<TopTwo> best_;
    [[no_unique_address]] Better better_;
};

/// The largest value among each node's followers, kept up to date as the values rise: a node brings its value to the
/// junctions where it begins and asks at those where it ends.
class HighestFollower : public ThroughJunctions<std::greater<>> {
public:
    /// Before any node has a value.
    explicit HighestFollower(const Legato& legato) : ThroughJunctions(legato, &Legato::startsIn, &Legato::endsIn) {}
    HighestFollower(const Legato& legato, std::span<const Tick> values) : HighestFollower(legato) { reset(values); }

    /// Starts again from other values.
    void reset(std::span<const Tick> values) {
        clear();
        for (std::size_t node = 0; node < values.size(); ++node) bring(node, values[node]);
    }
};

/// The lowest value that each node's leaders have brought to it so far, as they come one by one: a leader brings its
/// value to the junctions where it ends, and a node asks at those where it begins.
class LowestLeader : public ThroughJunctions<std::less<>> {
public:
    explicit LowestLeader(const Legato& legato) : ThroughJunctions(legato, &Legato::endsIn, &Legato::startsIn) {}
};

}  // namespace rilvo
