// What each note of a track is doing: which are struck together, which carry the melody, where its phrases end.
#pragma once

#include <algorithm>
#include <span>
#include <vector>

#include "engine/model/grouping.hpp"
#include "engine/model/time_base.hpp"
#include "engine/shaping/velocity.hpp"

namespace rilvo {

/// The tempo and the signatures of a take in the order of time, as the velocity model reads them.
struct RVVTimeline {
    TempoMap tempo;
    SignatureMap signatures;
};

struct RVVRoles {
    Indices order;                 ///< The notes by start, then from the highest pitch down.
    Groups clusters;               ///< The notes struck together, in time; each from the highest pitch down.
    Indices clusterOf;             ///< Per note.
    std::vector<RVVelRole> roles;  ///< Per note. At most the top note of a cluster is melody.
};

inline Tick endOf(const RVVelNote& note) {
    return note.pos + std::max<Tick>(note.len, 0);
}

/// `notes` are those of one track, and at least one.
RVVRoles rvvRoles(std::span<const RVVelNote> notes, const RVVTimeline& timeline);

}  // namespace rilvo
