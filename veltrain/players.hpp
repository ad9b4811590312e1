// Simulated players, and the fixed sets of performances on which the velocity model is trained and judged.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/shaping/velocity.hpp"
#include "veltrain/rng.hpp"
#include "veltrain/scenarios/scenario.hpp"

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

/// One performance of a scenario. Its lists hold one entry per note of the score, in the score's order.
struct VInstance {
    VScenario sc;
    VProfile profile;
    std::int64_t seed;
    bool heldOut;                     ///< Its family is never trained on, whichever set the instance is in.
    std::vector<std::int64_t> input;  ///< The played velocities.
    std::vector<RVVelNote> notes;     ///< As played, on track 0.
    std::vector<double> reference;    ///< The score's targets, shifted to the level at which the melody was played.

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
