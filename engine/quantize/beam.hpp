// The living paths of the search, and the trail that leads back from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/model/grouping.hpp"
#include "engine/quantize/placement.hpp"

namespace rilvo::quantize {

/// A fine place is likely only inside a run of like steps: leaving it by a step of `from` or more has a cost.
struct Leap {
    GridPos from = kOpen;
    double cost = 0.0;
};

/// The end of one path. It describes the latest event that the path has given a place.
struct Path {
    double cost = 0.0;
    double off = 0.0;             ///< The tracked offset of the playing against the grid, beats.
    GridPos q = -kOpen;           ///< That event's position,
    GridPos beat_q = -kOpen;      ///< and the start of its beat.
    std::size_t ev = kNone;       ///< The event; none at the start.
    std::size_t pending = kNone;  ///< A grace event that should stay one, because the one before it in its chain did.
    double first_t = 0.0;         ///< The first start of all that the path has put on `q`.
    Leap leap;
    std::uint32_t back = 0;  ///< The path of the beam before that this one continues.
    bool trip = false;       ///< `q` is read as a triplet position.
    bool nach = false;       ///< The event trails there as a nachschlag.
};

/// Keeps its buffers from pass to pass, so that a pass allocates nothing per event or path.
class Beam {
public:
    /// Begins a pass with one path whose offset is `offset`.
    void reset(double offset);

    /// The paths through the events so far, by position.
    std::span<const Path> paths() const { return paths_; }
    const Path& cheapest() const;

    /// Offers a path through the next event, at a position no earlier than any offered so far.
    void append(const Path& path) { offered_.push_back(path); }
    /// Offers one at any position; it stands after those offered at the same.
    void insert(const Path& path);
    bool anyOffered() const { return !offered_.empty(); }

    /// Replaces the paths by those offered for `event`, without the hopeless ones.
    void advance(std::size_t event);

    /// The places along the cheapest path.
    Placement traceBack() const;

private:
    /// What the trace-back reads of a path that lived through an event.
    struct Footprint {
        PlacePos q;
        std::uint32_t back;  ///< Its path among those that lived through the event before.
        bool trip;
        bool nach;
    };

    std::size_t rowEnd(std::size_t event) const;
    void forgetDeadEnds();
    void markNeeded();

    std::vector<Path> paths_;
    std::vector<Path> offered_;
    std::vector<Footprint> trail_;  ///< One per path that lived through an event, event after event.
    Indices trailStarts_;           ///< Per event, where its row of footprints begins.

    // Paths that die leave footprints that no trace-back reaches, and the living ones soon share one ancestry. So the
    // trail is pruned from time to time: of the settled events, whose footprints have all been pruned to the one on
    // the way to every living path, it keeps one footprint each.
    std::size_t settled_ = 0;                         ///< The events before it are settled.
    std::size_t pruneAt_ = 0;                         ///< The size of the trail at which it is pruned next.
    std::vector<bool> needed_;                        ///< Of each unsettled footprint: a living path leads back to it.
    std::vector<std::uint32_t> renumbering_;          ///< The new place in its row of each footprint of one event,
    std::vector<std::uint32_t> previousRenumbering_;  ///< and of each footprint of the event before it.
};

}  // namespace rilvo::quantize
