// Public. Every tunable number of the velocity model.
#pragma once

#include <array>
#include <string_view>

namespace rilvo {

/// Built with its defaults, this is the set that training starts from. Amounts of velocity are those of a track played
/// around 90; the model scales them to each track's level.
struct RVVelParams {
    double wMid = 0.6;            ///< Metric weight of the mid-bar line; the downbeat weighs 1.
    double wBeat = 0.45;          ///< Of a beat.
    double wHalf = 0.25;          ///< Of a half beat, or a third of a compound beat.
    double wQuarter = 0.1;        ///< Of a quarter beat, or a sixth of a compound beat.
    double wFine = 0.05;          ///< Of a note on no grid line.
    double wTriplet = 0.15;       ///< Of a triplet line in a simple beat.
    double metricGain = 8.0;      ///< Velocity per unit of metric weight above the stream's mean.
    double syncopation = 0.7;     ///< Share of a stronger line's weight that a note held over it inherits.
    double ostinatoBoost = 0.3;   ///< Extra metric accent in repetitive passages.
    double patternShrink = 2.0;   ///< Pseudo-count that shrinks the player's bar pattern toward none.
    double patternKeep = 1.1;     ///< Factor on the player's bar pattern.
    double priorTrust = 4.0;      ///< Strength of the metric accent against that pattern.
    double priorAgree = 0.5;      ///< How far a pattern that agrees with the metre keeps the accent strong.
    double trendWidth = 1.5;      ///< Width of the kernel that finds the slow dynamic trend, beats.
    double trendGain = 1.1;       ///< Factor on the trend's distance from the stream's mean.
    double noiseKeep = 0.5;       ///< Share kept of a small residual.
    double accentKeep = 0.85;     ///< Share kept of a large positive residual.
    double dipKeep = 0.4;         ///< Share kept of a large negative residual.
    double noiseThreshold = 6.0;  ///< Size up to which a residual is noise, velocity.
    double pitchSlope = 0.4;      ///< Velocity per semitone above the phrase's mean pitch.
    double arc = 2.0;             ///< Height of the arc over a phrase, velocity.
    double climax = 5.0;          ///< Height of the swell toward a phrase's climax, velocity.
    double climaxBuild = 1.5;     ///< Exponent of the rise toward the climax.
    double climaxRelease = 1.0;   ///< Exponent of the fall after it.
    double taper = 5.0;           ///< Velocity taken from a phrase's last note.
    double taperStrong = 0.2;     ///< Factor on the taper when the line does not fall at its end.
    double agogic = 1.5;          ///< Velocity per doubling of a note's duration.
    double voiceTop = 3.0;        ///< Velocity added to a chord's top note.
    double voiceInner = 1.5;      ///< Velocity taken from its inner notes.
    double voiceBass = 1.0;       ///< Velocity added to its bottom note.
    double balance = 0.5;         ///< Share of its excess loudness that the accompaniment gives up.
    double balanceGap = 10.0;     ///< Wanted distance of the accompaniment under the melody, velocity.
    double rangeMax = 1.3;        ///< Largest ratio of the shaped spread to the played one.
    double minSpread = 6.0;       ///< Spread that is always allowed, velocity.
    double shapeTrust = 0.5;      ///< How fast added shape is withdrawn when the playing follows or opposes it.
    double cap = 12.0;            ///< Largest change of one note, velocity.
    double life = 1.2;            ///< Jitter for a stream entered at one velocity.

    /// The set for real work, found by `zorez veltest train`.
    static const RVVelParams trained;

    bool operator==(const RVVelParams&) const = default;
};

inline constexpr RVVelParams RVVelParams::trained{
    .wMid = 0.752,
    .wBeat = 0.543,
    .wHalf = 0.428,
    .wQuarter = 0.188,
    .wFine = 0.05,
    .wTriplet = 0.695,
    .metricGain = 7.1,
    .syncopation = 1.0,
    .ostinatoBoost = 0.554,
    .patternShrink = 6.102,
    .patternKeep = 1.059,
    .priorTrust = 9.566,
    .priorAgree = 0.403,
    .trendWidth = 1.5,
    .trendGain = 1.0,
    .noiseKeep = 0.551,
    .accentKeep = 0.515,
    .dipKeep = 0.171,
    .noiseThreshold = 5.166,
    .pitchSlope = 1.068,
    .arc = 7.686,
    .climax = 9.939,
    .climaxBuild = 4.0,
    .climaxRelease = 4.0,
    .taper = 5.346,
    .taperStrong = 0.239,
    .agogic = 2.255,
    .voiceTop = 1.778,
    .voiceInner = 0.857,
    .voiceBass = 1.129,
    .balance = 1.0,
    .balanceGap = 15.0,
    .rangeMax = 1.0,
    .minSpread = 6.952,
    .shapeTrust = 0.275,
    .cap = 12.0,
    .life = 1.2,
};

struct RVVelParamField {
    std::string_view name;
    double RVVelParams::*member;
};

/// The parameters by name, in declaration order.
inline constexpr auto rvVelParamFields = std::to_array<RVVelParamField>({
    {"wMid", &RVVelParams::wMid},
    {"wBeat", &RVVelParams::wBeat},
    {"wHalf", &RVVelParams::wHalf},
    {"wQuarter", &RVVelParams::wQuarter},
    {"wFine", &RVVelParams::wFine},
    {"wTriplet", &RVVelParams::wTriplet},
    {"metricGain", &RVVelParams::metricGain},
    {"syncopation", &RVVelParams::syncopation},
    {"ostinatoBoost", &RVVelParams::ostinatoBoost},
    {"patternShrink", &RVVelParams::patternShrink},
    {"patternKeep", &RVVelParams::patternKeep},
    {"priorTrust", &RVVelParams::priorTrust},
    {"priorAgree", &RVVelParams::priorAgree},
    {"trendWidth", &RVVelParams::trendWidth},
    {"trendGain", &RVVelParams::trendGain},
    {"noiseKeep", &RVVelParams::noiseKeep},
    {"accentKeep", &RVVelParams::accentKeep},
    {"dipKeep", &RVVelParams::dipKeep},
    {"noiseThreshold", &RVVelParams::noiseThreshold},
    {"pitchSlope", &RVVelParams::pitchSlope},
    {"arc", &RVVelParams::arc},
    {"climax", &RVVelParams::climax},
    {"climaxBuild", &RVVelParams::climaxBuild},
    {"climaxRelease", &RVVelParams::climaxRelease},
    {"taper", &RVVelParams::taper},
    {"taperStrong", &RVVelParams::taperStrong},
    {"agogic", &RVVelParams::agogic},
    {"voiceTop", &RVVelParams::voiceTop},
    {"voiceInner", &RVVelParams::voiceInner},
    {"voiceBass", &RVVelParams::voiceBass},
    {"balance", &RVVelParams::balance},
    {"balanceGap", &RVVelParams::balanceGap},
    {"rangeMax", &RVVelParams::rangeMax},
    {"minSpread", &RVVelParams::minSpread},
    {"shapeTrust", &RVVelParams::shapeTrust},
    {"cap", &RVVelParams::cap},
    {"life", &RVVelParams::life},
});
static_assert(sizeof(RVVelParams) == rvVelParamFields.size() * sizeof(double), "every parameter needs its row");

}  // namespace rilvo
