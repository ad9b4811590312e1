// The eight kinds of music that the workbench composes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "veltrain/rng.hpp"
#include "veltrain/scenarios/scenario.hpp"

namespace rilvo::veltrain {

// In every generator the seed, which is positive, picks the variant, and `rng` draws the rest. The golden files hold
// the results, so neither the order of the draws nor that of the additions to a target may change.

/// Strings repeating sixteenths under a pattern of accents; grouped 3+3+2 when `syncopated`.
VScenario genOstinato(VRng& rng, std::int64_t seed, bool syncopated);

/// Two brass phrases that climb a triad; in three voices for even seeds.
VScenario genFanfare(VRng& rng, std::int64_t seed);

/// Two arched phrases over a left hand: a waltz, or in 4/4 an Alberti bass (odd seeds) or block chords.
VScenario genPiano(VRng& rng, std::int64_t seed, bool waltz);

/// One slow, singing line of up to three phrases; in 3/4 for every third seed.
VScenario genLegato(VRng& rng, std::int64_t seed);

/// A barcarolle in 12/8 for odd seeds, a gallop in 6/8 for even ones.
VScenario genCompound(VRng& rng, std::int64_t seed);

/// Four bars of woodwind scales, each running up to a long note. It has no variants.
VScenario genRuns(VRng& rng, std::int64_t seed);

struct VFamily {
    std::string_view name;
    std::string_view title;
    bool heldOut;  ///< Never trained on, so that it shows how the model does on music that it has not met.
    VScenario (*generate)(VRng& rng, std::int64_t seed);
};

/// In the order of every instance set and report.
inline constexpr auto vFamilies = std::to_array<VFamily>({
    {"ostinato", "String ostinato (16ths)", false, [](VRng& rng, auto seed) { return genOstinato(rng, seed, false); }},
    {"fanfare", "Brass fanfare", false, genFanfare},
    {"piano", "Piano melody + chords", false, [](VRng& rng, auto seed) { return genPiano(rng, seed, false); }},
    {"legato", "Lyrical legato line", false, genLegato},
    {"compound", "6/8 and 12/8", false, genCompound},
    {"waltz", "Piano waltz 3/4", true, [](VRng& rng, auto seed) { return genPiano(rng, seed, true); }},
    {"runs", "Woodwind runs", true, genRuns},
    {"ostinato332", "Ostinato 3+3+2", true, [](VRng& rng, auto seed) { return genOstinato(rng, seed, true); }},
});

}  // namespace rilvo::veltrain
