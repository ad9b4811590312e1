// A slow, singing line: three phrases, each an arch played in one breath, every note overlapping the next.
#include <utility>

#include "veltrain/scenarios/families.hpp"
#include "veltrain/scenarios/phrase.hpp"

namespace rilvo::veltrain {
namespace {

/// One bar each.
constexpr Rhythm kCommonRhythms[] = {
    {1920}, {960, 960}, {1440, 480}, {720, 240, 960}, {960, 480, 480}, {480, 480, 960}, {480, 960, 480},
};
constexpr Rhythm kTripleRhythms[] = {{1440}, {960, 480}, {720, 240, 480}, {480, 960}};

/// A phrase's last bar leaves a beat to breathe.
constexpr Rhythm kCommonEndings[] = {{1440}, {960, 480}};
constexpr Rhythm kTripleEndings[] = {{960}};

struct Metre {
    std::string_view title;
    std::int64_t beats;  ///< Quarter notes per bar.
    Tick beatGroup;      ///< From one strong beat to the next.
    std::span<const Rhythm> rhythms;
    std::span<const Rhythm> endings;

    constexpr Tick bar() const { return beats * kQuarter; }
};

constexpr Metre kCommonTime{"Lyrical legato line", 4, kHalf, kCommonRhythms, kCommonEndings};
constexpr Metre kTripleTime{"Lyrical legato line 3/4", 3, 3 * kQuarter, kTripleRhythms, kTripleEndings};

constexpr int kPhrases = 3;
/// A phrase of fewer notes has no room for an arch, and its bars stay silent.
constexpr std::size_t kFewestNotes = 3;
constexpr Tick kOverlap = 30;
constexpr Tick kEarlyRelease = 60;

// Dynamics, in velocity steps. A semitone higher is one step louder.
constexpr double kBreath = 7.0;
constexpr double kClimaxStress = 8.0;
constexpr double kApproachStress = 3.0;
constexpr double kLongNoteStress = 2.0;
constexpr double kNextToLastFade = 4.0;
constexpr double kLastFade = 10.0;
constexpr double kUnevenness = 1.5;
constexpr BarStress kBarStress{.downbeat = 3, .strongBeat = 1, .weakBeat = 0, .offbeat = -2};

std::vector<Slot> composeRhythm(VRng& rng, const Metre& metre, Tick start, Tick end) {
    std::vector<Slot> slots;
    for (Tick bar = start; bar < end; bar += metre.bar()) {
        appendRhythm(slots, bar, rng.pick(bar + metre.bar() < end ? metre.rhythms : metre.endings));
    }
    return slots;
}

/// An arch that now and then reaches its climax by a leap of a fifth.
Phrase composeLine(VRng& rng, std::int64_t root, std::vector<Slot> slots) {
    constexpr std::int64_t kLeapDegrees = 4;
    const std::int64_t first = rng.between(0, 3);
    const std::int64_t peak = first + rng.between(4, 7);
    const std::int64_t last = first + rng.between(-1, 2);
    const double peakAt = rng.range(0.5, 0.75);
    Contour contour = vArch(rng, slots, {.first = first, .peak = peak, .last = last, .peakAt = peakAt});
    if (rng.chance(0.35)) contour.deg[contour.climax - 1] = peak - kLeapDegrees;
    return Phrase::inMajor(root, std::move(slots), contour);
}

void sing(VRng& rng, const Metre& metre, const Phrase& phrase, double level, std::vector<VSNote>& notes) {
    const double centre = phrase.soundingPitch();
    for (std::size_t index = 0; index < phrase.size(); ++index) {
        const auto [pos, duration] = phrase.slots[index];
        const Tick inBar = pos % metre.bar();
        double target = level + phrase.breath(pos) * kBreath + (phrase.pitches[index] - centre);
        if (index == phrase.climax) target += kClimaxStress;
        if (index + 1 == phrase.climax) target += kApproachStress;
        if (duration >= kHalf) target += kLongNoteStress;
        target += metricStress(kBarStress, inBar, metre.beatGroup);
        target += heldOverStress(inBar, duration, metre.beatGroup);
        target -= phrase.fade(index, kNextToLastFade, kLastFade);
        target += rng.gauss() * kUnevenness;
        const Tick length = phrase.isLast(index) ? duration - kEarlyRelease : duration + kOverlap;
        notes.push_back(phrase.note(index, length, target));
    }
}

}  // namespace

VScenario genLegato(VRng& rng, std::int64_t seed) {
    const Metre& metre = seed % 3 == 2 ? kTripleTime : kCommonTime;
    const double tempo = rng.range(56, 76);
    const double level = rng.range(50, 85);
    const std::int64_t root = rng.between(55, 67);

    std::vector<VSNote> notes;
    Tick start = 0;
    for (int phrase = 0; phrase < kPhrases; ++phrase) {
        const Tick end = start + rng.between(2, 4) * metre.bar();
        std::vector<Slot> slots = composeRhythm(rng, metre, start, end);
        start = end;
        if (slots.size() < kFewestNotes) continue;
        const Phrase line = composeLine(rng, root, std::move(slots));
        sing(rng, metre, line, level, notes);
    }
    return vFinish({.family = "legato",
                    .title = metre.title,
                    .tempo = tempo,
                    .num = metre.beats,
                    .den = 4,
                    .program = kCello,
                    .notes = std::move(notes)});
}

}  // namespace rilvo::veltrain
