// Music that counts in dotted quarters: a barcarolle in 12/8 and a gallop in 6/8.
#include <utility>

#include "veltrain/scenarios/families.hpp"
#include "veltrain/scenarios/phrase.hpp"

namespace rilvo::veltrain {
namespace {

/// Turns a tempo in dotted quarters into one in quarters.
constexpr double kQuartersPerPulse = 1.5;
constexpr Tick kClosingDuration = 700;

namespace barcarolle {

constexpr Tick kBar = 4 * kDottedQuarter;
constexpr std::int64_t kPulsesBeforeClose = 6;
constexpr Tick kOverlap = 20;

/// One pulse each. The lilting long-short is listed twice, to be drawn half the time.
constexpr Rhythm kRhythms[] = {{720}, {480, 240}, {240, 240, 240}, {480, 240}};

struct PhrasePlan {
    Tick start;
    std::int64_t lastDegree;
};

/// The first phrase ends on the dominant, the second on the tonic.
constexpr PhrasePlan kPhrases[] = {{.start = 0, .lastDegree = 4}, {.start = 2 * kBar, .lastDegree = 0}};

// Dynamics, in velocity steps.
constexpr double kPerSemitone = 0.8;
constexpr double kSwell = 8.0;
constexpr double kBreath = 4.0;
constexpr double kNextToLastFade = 3.0;
constexpr double kLastFade = 8.0;
constexpr double kUnevenness = 1.3;

Phrase composePhrase(VRng& rng, const PhrasePlan& plan, std::int64_t root) {
    const Tick close = plan.start + kPulsesBeforeClose * kDottedQuarter;
    std::vector<Slot> slots;
    for (Tick pos = plan.start; pos < close; pos += kDottedQuarter) appendRhythm(slots, pos, rng.pick(kRhythms));
    slots.push_back({.pos = close, .dur = kClosingDuration});

    const std::int64_t first = rng.between(1, 3);
    const std::int64_t peak = first + rng.between(4, 6);
    const double peakAt = rng.range(0.45, 0.7);
    const Contour contour =
        vArch(rng, slots, {.first = first, .peak = peak, .last = plan.lastDegree, .peakAt = peakAt});
    return Phrase::inMajor(root, std::move(slots), contour);
}

double metricStress(Tick pos) {
    if (pos % kBar == 0) return 6;
    if (pos % kBar == kBar / 2) return 4;
    if (pos % kDottedQuarter == 0) return 2;
    return pos % kDottedQuarter == kEighth ? -2 : -1;
}

void sing(VRng& rng, const Phrase& phrase, double level, std::vector<VSNote>& notes) {
    const double centre = phrase.meanPitch();
    for (std::size_t index = 0; index < phrase.size(); ++index) {
        const auto [pos, duration] = phrase.slots[index];
        double target = level + (phrase.pitches[index] - centre) * kPerSemitone + phrase.swell(pos) * kSwell;
        target += phrase.breath(pos) * kBreath;
        target += metricStress(pos);
        target -= phrase.fade(index, kNextToLastFade, kLastFade);
        target += rng.gauss() * kUnevenness;
        notes.push_back(phrase.note(index, duration + kOverlap, target));
    }
}

VScenario generate(VRng& rng) {
    const double pulse = rng.range(48, 66);
    const double level = rng.range(55, 80);
    const std::int64_t root = rng.between(60, 67);

    std::vector<VSNote> notes;
    for (const PhrasePlan& plan : kPhrases) {
        const Phrase phrase = composePhrase(rng, plan, root);
        sing(rng, phrase, level, notes);
    }
    return vFinish({.family = "compound",
                    .title = "Barcarolle 12/8",
                    .tempo = pulse * kQuartersPerPulse,
                    .num = 12,
                    .den = 8,
                    .program = kClarinet,
                    .notes = std::move(notes)});
}

}  // namespace barcarolle

namespace gallop {

constexpr Tick kBar = 2 * kDottedQuarter;
constexpr std::int64_t kBarCounts[] = {4, 8};

/// One note of a pulse. The first carries the accent, and the stress of the pulse on top of its own bump.
struct Hoofbeat {
    Tick offset;
    Tick length;
    double bump;
};

constexpr Hoofbeat kThreeEighths[] = {{0, 220, 0}, {240, 220, -3}, {480, 220, -1}};
constexpr Hoofbeat kQuarterAndEighth[] = {{0, 460, 1}, {480, 220, -1}};
using Gait = std::span<const Hoofbeat>;

// Dynamics, in velocity steps.
constexpr double kFirstPulseStress = 11.0;
constexpr double kSecondPulseStress = 6.0;
constexpr double kClosingStress = 13.0;

/// Velocity added as the piece goes from 0 to 1, and on its closing note.
struct Shape {
    double (*at)(double progress);
    double closing;
};

/// A crescendo starts this far below the level and climbs evenly by `kCrescendoRise`; the closing note stays where it
/// arrives, as far above the level.
constexpr double kCrescendoDepth = 9.0;
constexpr double kCrescendoRise = 18.0;
/// An arch starts this far below the level, is `kArchRise` higher at the middle of the piece and falls back; the
/// closing note returns to where the piece began.
constexpr double kArchDepth = 6.0;
constexpr double kArchRise = 13.0;

constexpr Shape kCrescendo{[](double progress) { return progress * kCrescendoRise - kCrescendoDepth; },
                           kCrescendoRise - kCrescendoDepth};
constexpr Shape kArch{[](double progress) { return halfSine(progress) * kArchRise - kArchDepth; }, -kArchDepth};

VScenario generate(VRng& rng) {
    const double pulse = rng.range(56, 72);
    const Tick end = rng.pick(kBarCounts) * kBar;
    const double level = rng.range(68, 96);
    const std::int64_t base = rng.between(40, 52);
    const Gait gait = rng.chance(0.5) ? Gait(kThreeEighths) : Gait(kQuarterAndEighth);
    const std::int64_t secondPitch = rng.chance(0.5) ? base + kFifth : base;
    const Shape shape = rng.chance(0.5) ? kCrescendo : kArch;

    std::vector<VSNote> notes;
    for (Tick pos = 0; pos < end; pos += kDottedQuarter) {
        const bool opensBar = pos % kBar == 0;
        const double stress = opensBar ? kFirstPulseStress : kSecondPulseStress;
        for (const auto& [offset, length, bump] : gait) {
            const bool accent = offset == 0;
            const double target = level + shape.at(ratio(pos, end)) + (accent ? bump + stress : bump) + rng.gauss();
            notes.push_back({.pos = pos + offset,
                             .len = length,
                             .pitch = opensBar ? base : secondPitch,
                             .target = target,
                             .accent = accent,
                             .lead = true});
        }
    }
    const double closing = level + shape.closing + kClosingStress;
    notes.push_back(
        {.pos = end, .len = kClosingDuration, .pitch = base, .target = closing, .accent = true, .lead = true});

    return vFinish({.family = "compound",
                    .title = "Galloping 6/8 ostinato",
                    .tempo = pulse * kQuartersPerPulse,
                    .num = 6,
                    .den = 8,
                    .program = kStringEnsemble,
                    .notes = std::move(notes)});
}

}  // namespace gallop
}  // namespace

VScenario genCompound(VRng& rng, std::int64_t seed) {
    return seed % 2 != 0 ? barcarolle::generate(rng) : gallop::generate(rng);
}

}  // namespace rilvo::veltrain
