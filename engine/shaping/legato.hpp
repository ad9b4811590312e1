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

/// At each junction, the best two values that nodes of different pitches have brought there, so that a node asking
/// for the best of all pitches but its own finds it in one of them. A pitch's value may only get better; `Better` is
/// std::greater for the largest value, std::less for the smallest.
template <class Better>
class BestAtJunctions {
public:
    /// What a junction that nobody has reached yields: the worst of all ticks.
    static constexpr Tick kNothing =
        Better{}(Tick{0}, Tick{1}) ? std::numeric_limits<Tick>::max() : std::numeric_limits<Tick>::min();

    explicit BestAtJunctions(std::size_t junctionCount) : best_(junctionCount) {}

    /// As though nobody had reached any junction.
    void clear() { std::fill(best_.begin(), best_.end(), TopTwo{}); }

    void bring(std::size_t junction, std::int64_t pitch, Tick value) {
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

    /// The best value at the junction of any pitch but `pitch`.
    Tick bestApartFrom(std::size_t junction, std::int64_t pitch) const {
        const auto& [first, second] = best_[junction];
        return first.pitch == pitch ? second.value : first.value;
    }

private:
    struct Brought {
        Tick value = kNothing;
        std::int64_t pitch = 0;
    };
    struct TopTwo {
        Brought first;
        Brought second;  ///< Of another pitch than the first.
    };

    std::vector<TopTwo> best_;
    [[no_unique_address]] Better better_;
};

/// The largest value among each node's followers, kept up to date as the values rise.
class HighestFollower {
public:
    /// Before any node has a value.
    explicit HighestFollower(const Legato& legato);
    HighestFollower(const Legato& legato, std::span<const Tick> values);

    /// Starts again from other values.
    void reset(std::span<const Tick> values);

    /// The largest value among the followers of `node`; below every tick when it has none.
    Tick of(std::size_t node) const;

    /// `node`'s value has risen to `value`.
    void rise(std::size_t node, Tick value);

private:
    const Legato& legato_;
    BestAtJunctions<std::greater<>> highest_;
};

/// The lowest value that each node's leaders have brought to it so far, as the leaders come one by one.
class LowestLeader {
public:
    explicit LowestLeader(const Legato& legato);

    /// As though no leader had come yet.
    void reset();

    /// The lowest value that a leader of `node` has brought; above every tick when none has.
    Tick of(std::size_t node) const;

    /// `node` leads into its followers with `value`.
    void lead(std::size_t node, Tick value);

private:
    const Legato& legato_;
    BestAtJunctions<std::less<>> lowest_;
};

}  // namespace rilvo
