// Public. Reshapes velocities: keeps the player's dynamics and adds what a careful player would give the part.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/model/note.hpp"
#include "engine/shaping/velocity_params.hpp"

namespace rilvo {

struct RVVelNote {
    std::int64_t track;  ///< Tracks are analysed and shaped separately.
    std::int64_t pitch;
    Tick pos;
    Tick len;
    std::int64_t vel;
};

struct RVVelRole {
    bool lead = false;        ///< The note belongs to the melody of its track.
    std::int64_t phrase = 0;  ///< A melody note's phrase, counted within its track; 0 for the others.
};

/// One velocity in 1...127 per note, in input order. `amount` (0...1) blends from the played to the shaped velocities.
///
/// Notes, tempi and signatures may come in any order. Tracks of fewer than three notes are left as played. Neighbours
/// that were played 8 or more apart keep their order. Keeps no state, so any number of threads may call it at once.
std::vector<std::int64_t> rvShapeVelocities(std::span<const RVVelNote> notes, std::span<const RVTempo> tempo,
                                            std::span<const RVTimeSig> timesig, double amount,
                                            const RVVelParams& params);

/// What the model takes each note for, in input order.
std::vector<RVVelRole> rvVelocityRoles(std::span<const RVVelNote> notes, std::span<const RVTempo> tempo,
                                       std::span<const RVTimeSig> timesig);

}  // namespace rilvo
