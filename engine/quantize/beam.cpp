#include "engine/quantize/beam.hpp"

#include <algorithm>
#include <utility>

#include "engine/model/statistics.hpp"
#include "engine/quantize/params.hpp"

namespace rilvo::quantize {
namespace {

/// So few paths are all kept, whatever they cost.
constexpr std::size_t kAlwaysKept = 4;

}  // namespace

void Beam::reset(double offset) {
    paths_.assign(1, Path{.off = offset});
    trail_.clear();
    trailStarts_.clear();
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
        trail_.push_back(path.ev == event ? Footprint{path.q, path.back, path.trip, path.nach}
                                          : Footprint{.q = Place::kNowhere, .back = path.back});
    }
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
