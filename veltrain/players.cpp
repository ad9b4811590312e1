#include "veltrain/players.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/model/arithmetic.hpp"
#include "engine/model/grouping.hpp"
#include "engine/model/statistics.hpp"
#include "engine/model/time_base.hpp"
#include "veltrain/scenarios/families.hpp"
#include "veltrain/velocities.hpp"

namespace rilvo::veltrain {
namespace {

/// How closely a player follows the score.
struct Touch {
    double contrast;    ///< Share kept of a target's distance from the piece's mean.
    double unevenness;  ///< Standard deviation of the noise, velocity.

    double strike(VRng& rng, const VSNote& note, double level) const {
        return level + (note.target - level) * contrast + rng.gauss() * unevenness;
    }
};

constexpr Touch kSkilledTouch{.contrast = 0.95, .unevenness = 2.2};
constexpr Touch kAverageTouch{.contrast = 0.65, .unevenness = 5.0};
constexpr Touch kAmateurTouch{.contrast = 0.4, .unevenness = 9.0};

/// A slow swell that has nothing to do with the music.
struct Drift {
    double periodBeats;
    double depth;  ///< Velocity.
    double phase;

    double at(Tick pos) const { return std::sin(phase + toBeats(pos) * kTwoPi / periodBeats) * depth; }
};

Drift drawDrift(VRng& rng, double periodBeats, double depth) {
    constexpr double kAboutOneTurn = 6.28;
    return {.periodBeats = periodBeats, .depth = depth, .phase = rng.range(0, kAboutOneTurn)};
}

/// One note in 25 comes out too loud.
double averageSlip(VRng& rng) {
    return rng.chance(0.04) ? rng.range(8, 13) : 0.0;
}

/// Two notes in 25 come out far too loud, and one in 25 of the others far too soft.
double amateurSlip(VRng& rng) {
    const bool tooLoud = rng.chance(0.08);
    const double luck = rng.unit();
    if (tooLoud) return 12 + 6 * luck;
    return luck < 0.04 ? -rng.range(10, 15) : 0.0;
}

/// Now and then a written accent lands on the next note of the melody.
void misplaceAccents(VRng& rng, const VScenario& scenario, std::span<double> velocities) {
    constexpr double kMisplacedShare = 0.15;
    const Indices melody = scenario.melody();
    for (std::size_t next = 1; next < melody.size(); ++next) {
        const std::size_t note = melody[next - 1];
        if (scenario.notes[note].accent && rng.chance(kMisplacedShare)) {
            std::swap(velocities[note], velocities[melody[next]]);
        }
    }
}

std::vector<double> playSkilled(VRng& rng, const VScenario& scenario, double level) {
    return mapped(scenario.notes, [&](const VSNote& note) { return kSkilledTouch.strike(rng, note, level); });
}

std::vector<double> playAverage(VRng& rng, const VScenario& scenario, double level) {
    return mapped(scenario.notes, [&](const VSNote& note) {
        const double struck = kAverageTouch.strike(rng, note, level);
        return struck + averageSlip(rng);
    });
}

std::vector<double> playAmateur(VRng& rng, const VScenario& scenario, double level) {
    // Periods in beats, of no whole number so that the swells keep clear of the bar lines; depths in velocity steps.
    const Drift slow = drawDrift(rng, 7.3, 4.0);
    const Drift quick = drawDrift(rng, 3.1, 3.0);
    std::vector<double> velocities = mapped(scenario.notes, [&](const VSNote& note) {
        const double struck = kAmateurTouch.strike(rng, note, level) + slow.at(note.pos) + quick.at(note.pos);
        return struck + amateurSlip(rng);
    });
    misplaceAccents(rng, scenario, velocities);
    return velocities;
}

/// Whoever types a velocity types a round one.
std::vector<double> enterByStep(const VScenario& scenario, double level) {
    constexpr double kRoundNumber = 5.0;
    return std::vector<double>(scenario.notes.size(), std::round(level / kRoundNumber) * kRoundNumber);
}

std::vector<double> play(VRng& rng, const VScenario& scenario, VProfile profile) {
    const double level = mean(scenario.notes, &VSNote::target);
    switch (profile) {
        case VProfile::skilled: return playSkilled(rng, scenario, level);
        case VProfile::average: return playAverage(rng, scenario, level);
        case VProfile::amateur: return playAmateur(rng, scenario, level);
        case VProfile::step: break;
    }
    return enterByStep(scenario, level);
}

double melodyOffsetOf(const VScenario& scenario, std::span<const std::int64_t> played) {
    const Indices melody = scenario.melody();
    const auto targetOf = [&](std::size_t note) { return scenario.notes[note].target; };
    return melody.empty() ? 0.0 : meanVelocity(played, melody) - mean(melody, targetOf);
}

std::vector<RVVelNote> recordedNotes(const VScenario& scenario, std::span<const std::int64_t> played) {
    return mapped(allIndices(played.size()), [&](std::size_t index) {
        const VSNote& note = scenario.notes[index];
        return RVVelNote{.track = 0, .pitch = note.pitch, .pos = note.pos, .len = note.len, .vel = played[index]};
    });
}

// Seeds are spread by primes, so that composers, players, profiles and the two sets draw apart.
constexpr std::int64_t kNameHashFactor = 31;
constexpr std::int64_t kNameHashRange = 100'000;
constexpr std::int64_t kComposerSeedFactor = 7919;
constexpr std::int64_t kPlayerSeedFactor = 104'729;
constexpr std::int64_t kProfileSeedStep = 13;
constexpr std::int64_t kHeldOutSeedShift = 5;

/// The family's name goes into the seed, so that no two families draw the same numbers.
VRng composerRng(std::string_view family, std::int64_t seed) {
    std::int64_t hash = 0;
    for (const unsigned char letter : family) hash = hash * kNameHashFactor + letter;
    return VRng::fromSeed(seed * kComposerSeedFactor + hash % kNameHashRange);
}

VRng playerRng(VProfile profile, std::int64_t seed, bool test) {
    const std::int64_t profileShift = kProfileSeedStep * static_cast<std::int64_t>(profile);
    return VRng::fromSeed(seed * kPlayerSeedFactor + profileShift + (test ? kHeldOutSeedShift : 0));
}

void addPerformances(const VFamily& family, std::int64_t seed, bool test, std::vector<VInstance>& instances) {
    VRng composer = composerRng(family.name, seed);
    const VScenario scenario = family.generate(composer, seed);
    for (const VProfile profile : vProfiles) {
        VRng player = playerRng(profile, seed, test);
        const std::vector<std::int64_t> played = vPlay(scenario, profile, player);
        instances.push_back({.sc = scenario,
                             .profile = profile,
                             .seed = seed,
                             .heldOut = family.heldOut,
                             .notes = recordedNotes(scenario, played),
                             .melodyOffset = melodyOffsetOf(scenario, played)});
    }
}

}  // namespace

std::vector<std::int64_t> vPlay(const VScenario& scenario, VProfile profile, VRng& rng) {
    if (scenario.notes.empty()) return {};
    return nearestVelocities(play(rng, scenario, profile));
}

std::vector<VInstance> vInstances(bool test) {
    const SeedRange seeds = test ? kHeldOutSeeds : kTrainingSeeds;
    std::vector<VInstance> instances;
    for (const VFamily& family : vFamilies) {
        if (family.heldOut && !test) continue;
        for (std::int64_t seed = seeds.first; seed <= seeds.last; ++seed)
            addPerformances(family, seed, test, instances);
    }
    return instances;
}

const VInstance* findInstance(std::span<const VInstance> instances, std::string_view family, VProfile profile,
                              std::int64_t seed) {
    const auto found = std::find_if(instances.begin(), instances.end(), [&](const VInstance& instance) {
        return instance.sc.family == family && instance.profile == profile && instance.seed == seed;
    });
    return found == instances.end() ? nullptr : &*found;
}

}  // namespace rilvo::veltrain
