// Simulated players, and the fixed sets of performances on which the velocity model is trained and judged.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/model/grouping.hpp"
#include "engine/shaping/velocity.hpp"
#include "veltrain/rng.hpp"
#include "veltrain/scenarios/scenario.hpp"
#include "veltrain/velocities.hpp"

namespace rilvo::veltrain {

enum class VProfile {
    skilled,  ///< Plays nearly what the score asks.
    average,  ///< Flatter and less even, with the odd note too loud.
    amateur,  ///< Flat and uneven, drifts, and misplaces accents.
    step,     ///< Enters every note at one velocity.
};

inline constexpr std::array vProfiles{VProfile::skilled, VProfile::average, VProfile::amateur, VProfile::step};

constexpr std::string_view vProfileText(VProfile profile) {
    constexpr std::string_view kTexts[] = {"skilled", "average", "amateur", "step"};
    return kTexts[static_cast<std::size_t>(profile)];
}

/// Accepts exactly the words of `vProfileText`.
constexpr std::optional<VProfile> vProfileFromText(std::string_view text) {
    for (const VProfile profile : vProfiles) {
        if (text == vProfileText(profile)) return profile;
    }
    return std::nullopt;
}

/// One performance of a scenario: each note of the score as it was played, and what a skilled player would have played.
struct VInstance {
    VScenario sc;  ///< The score that was played.
    VProfile profile;
    std::int64_t seed;
    bool heldOut;                  ///< Its family is never trained on, whichever set the instance is in.
    std::vector<RVVelNote> notes;  ///< One per note of the score, in its order, as played: on track 0.
    /// How much louder the melody was played than the score asks: the mean played velocity of its notes less their
    /// mean target, and 0 without melody notes. A player's own level is no mistake.
    double melodyOffset;

    /// The played velocities, one per note.
    Velocities input() const { return velocitiesOf(notes); }

    /// The score's targets, moved by `melodyOffset`: the velocities to aim at, one per note.
    std::vector<double> reference() const {
        return mapped(sc.notes, [&](const VSNote& note) { return melodyOffset + note.target; });
    }

    /// What the velocity model makes of the performance.
    std::vector<std::int64_t> shaped(double amount, const RVVelParams& params) const {
        return rvShapeVelocities(notes, sc.tempoList(), sc.signatureList(), amount, params);
    }

    /// What it takes each note for.
    std::vector<RVVelRole> roles() const { return rvVelocityRoles(notes, sc.tempoList(), sc.signatureList()); }
};

/// The velocities that a player records, one per note.
std::vector<std::int64_t> vPlay(const VScenario& scenario, VProfile profile, VRng& rng);

struct SeedRange {
    std::int64_t first;
    std::int64_t last;
};

inline constexpr SeedRange kTrainingSeeds{.first = 1, .last = 12};
inline constexpr SeedRange kHeldOutSeeds{.first = 101, .last = 104};

/// The training set (the five training families) or, for `test`, the held-out set (all eight, under new seeds), by
/// family, then seed, then profile. The golden files hold both, so no draw may change.
std::vector<VInstance> vInstances(bool test);

/// Null when `instances` holds no such performance.
const VInstance* findInstance(std::span<const VInstance> instances, std::string_view family, VProfile profile,
                              std::int64_t seed);

}  // namespace rilvo::veltrain
