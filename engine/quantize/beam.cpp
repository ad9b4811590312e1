#include "engine/quantize/beam.hpp"

#include <algorithm>
#include <utility>

#include "engine/model/statistics.hpp"
#include "engine/quantize/params.hpp"

namespace rilvo::quantize {
namespace {

/// So few paths are all kept, whatever they cost.
constexpr std::size_t kAlwaysKept = 4;

/// The trail is pruned when its unsettled part has grown by this many footprints beyond twice what the last pruning
/// left of it, so that each footprint is looked at a few times at most and a short take is never pruned.
constexpr std::size_t kPruneSlack = 4096;

}  // namespace

void Beam::reset(double offset) {
    paths_.assign(1, Path{.off = offset});
    trail_.clear();
    trailStarts_.clear();
    settled_ = 0;
    pruneAt_ = kPruneSlack;
}

const Path& Beam::cheapest() const {
    return *std::min_element(paths_.begin(), paths_.end(),
                             [](const Path& left, const Path& right) { return left.cost < right.cost; });
}

void Beam::insert(const Path& path) {
    const auto notLater = [&](const Path& other) { return other.q <= path.q; };
    offered_.insert(std::partition_point(offered_.begin(), offered_.end(), notLater), path);
}

void Beam::advance(std::size_t event) {
    if (offered_.size() > kAlwaysKept) {
        const double limit = smallestOf(offered_, &Path::cost) + kParams.beam;
        std::erase_if(offered_, [&](const Path& path) { return path.cost > limit; });
    }
    std::swap(paths_, offered_);
    offered_.clear();
    trailStarts_.push_back(trail_.size());
    for (const Path& path : paths_) {
        trail_.push_back(path.ev == event ? Footprint{placePos(path.q), path.back, path.trip, path.nach}
                                          : Footprint{.q = placePos(Place::kNowhere), .back = path.back});
    }
    if (trail_.size() >= pruneAt_) forgetDeadEnds();
}

std::size_t Beam::rowEnd(std::size_t event) const {
    return event + 1 < trailStarts_.size() ? trailStarts_[event + 1] : trail_.size();
}

/// The footprints of the latest event are those of the living paths; an earlier one is needed if a needed one leads
/// back to it.
void Beam::markNeeded() {
    const std::size_t base = trailStarts_[settled_];
    const std::size_t latest = trailStarts_.size() - 1;
    needed_.assign(trail_.size() - base, false);
    std::fill(needed_.begin() + static_cast<std::ptrdiff_t>(trailStarts_[latest] - base), needed_.end(), true);
    for (std::size_t event = latest; event > settled_; --event) {
        for (std::size_t footprint = trailStarts_[event]; footprint < rowEnd(event); ++footprint) {
            if (needed_[footprint - base]) needed_[trailStarts_[event - 1] + trail_[footprint].back - base] = true;
        }
    }
}

/// Drops the unsettled footprints that no living path leads back to, and renumbers the rest. Those of the latest event
/// keep their numbers, which the living paths refer to; the first unsettled event follows a settled one, whose single
/// footprint keeps its number too.
void Beam::forgetDeadEnds() {
    markNeeded();
    const std::size_t base = trailStarts_[settled_];
    std::size_t kept = base;
    for (std::size_t event = settled_; event < trailStarts_.size(); ++event) {
        const std::size_t begin = trailStarts_[event];
        const std::size_t end = rowEnd(event);
        trailStarts_[event] = kept;
        renumbering_.assign(end - begin, 0);
        for (std::size_t footprint = begin; footprint < end; ++footprint) {
            if (!needed_[footprint - base]) continue;
            Footprint moved = trail_[footprint];
            if (event > settled_) moved.back = previousRenumbering_[moved.back];
            renumbering_[footprint - begin] = static_cast<std::uint32_t>(kept - trailStarts_[event]);
            trail_[kept++] = moved;
        }
        std::swap(previousRenumbering_, renumbering_);
    }
    trail_.resize(kept);
    while (settled_ + 1 < trailStarts_.size() && rowEnd(settled_) - trailStarts_[settled_] == 1) ++settled_;
    pruneAt_ = trail_.size() + (trail_.size() - trailStarts_[settled_]) + kPruneSlack;
}

Placement Beam::traceBack() const {
    Placement placement(trailStarts_.size());
    auto path = static_cast<std::size_t>(&cheapest() - paths_.data());
    for (std::size_t event = placement.size(); event-- > 0;) {
        const Footprint& footprint = trail_[trailStarts_[event] + path];
        placement[event] = {.q = footprint.q, .trip = footprint.trip, .nach = footprint.nach};
        path = footprint.back;
    }
    return placement;
}

}  // namespace rilvo::quantize
