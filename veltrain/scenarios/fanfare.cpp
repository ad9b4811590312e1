// Two brass phrases that climb a triad to a long note on the third bar line, and settle.
#include <utility>

#include "engine/model/arithmetic.hpp"
#include "engine/model/grouping.hpp"
#include "veltrain/scenarios/families.hpp"
#include "veltrain/scenarios/phrase.hpp"

namespace rilvo::veltrain {
namespace {

/// Half a bar each.
constexpr Rhythm kCalls[] = {{360, 120, 480}, {160, 160, 160, 480}, {480, 480}, {720, 240}, {360, 120, 360, 120}};

struct PhrasePlan {
    Tick start;
    std::int64_t top;  ///< The climax, in tones of the triad.
    Tick finalDuration;
    double finalStress;
};

/// The first phrase asks and falls back; the second goes higher and ends firmly.
constexpr PhrasePlan kPhrases[] = {
    {.start = 0, .top = 4, .finalDuration = kQuarter, .finalStress = -3},
    {.start = 4 * kCommonBar, .top = 5, .finalDuration = kHalf, .finalStress = 4},
};

// Dynamics, in velocity steps.
constexpr double kSwell = 6.0;
constexpr double kPerSemitone = 0.5;
constexpr double kClimaxStress = 10.0;
constexpr double kLongNoteStress = 3.0;
constexpr double kUnevenness = 1.5;

/// How much softer than the melody the voices below it play, from the top down.
constexpr double kLowerVoices[] = {5.0, 2.0};

/// Tone 0 is the root, 3 its octave, -1 the fifth below it.
std::int64_t triadTone(std::int64_t root, std::int64_t tone) {
    constexpr std::int64_t kTriad[] = {0, 4, 7};
    return root + kOctave * floorDiv(tone, std::ssize(kTriad)) + kTriad[floorMod(tone, std::ssize(kTriad))];
}

/// A phrase, and the tone of the triad that each of its notes is.
struct Call {
    Phrase phrase;
    std::vector<std::int64_t> tones;
};

/// Steadily up to the tone below the climax, and after the climax down by one more.
std::vector<std::int64_t> climbTriad(VRng& rng, std::int64_t top, std::size_t climax, std::size_t count) {
    const std::int64_t first = rng.between(0, 1);
    const std::int64_t shoulder = top - 1;
    std::vector<std::int64_t> tones(count, top);
    for (std::size_t index = 0; index < climax; ++index) {
        tones[index] = first + roundToInt(ratio((shoulder - first) * index, climax));
    }
    for (std::size_t index = climax + 1; index < count; ++index) {
        tones[index] = shoulder - roundToInt(ratio(index - climax, count - 1 - climax));
    }
    return tones;
}

Call composeCall(VRng& rng, const PhrasePlan& plan, std::int64_t root) {
    const Tick thirdBar = plan.start + 2 * kCommonBar;
    const Tick fourthBar = thirdBar + kCommonBar;
    std::vector<Slot> slots;
    for (Tick pos = plan.start; pos < thirdBar; pos += kHalf) appendRhythm(slots, pos, rng.pick(kCalls));
    const std::size_t climax = slots.size();
    if (rng.chance(0.5)) {
        appendRhythm(slots, thirdBar, {3 * kQuarter, kQuarter});
    } else {
        appendRhythm(slots, thirdBar, {kHalf});
        appendRhythm(slots, thirdBar + kHalf, rng.pick(kCalls));
    }
    appendRhythm(slots, fourthBar, rng.pick(kCalls));
    appendRhythm(slots, fourthBar + kHalf, {plan.finalDuration});

    std::vector<std::int64_t> tones = climbTriad(rng, plan.top, climax, slots.size());
    std::vector<std::int64_t> pitches = mapped(tones, [&](std::int64_t tone) { return triadTone(root, tone); });
    return {.phrase = {.slots = std::move(slots), .pitches = std::move(pitches), .climax = climax},
            .tones = std::move(tones)};
}

double metricStress(Tick pos) {
    if (pos % kCommonBar == 0) return 5;
    if (pos % kCommonBar == kHalf) return 3;
    switch (pos % kQuarter) {
        case 0: return 1;
        case kEighth: return -2;
        case kQuarter / 3: return -1;
        case 2 * kQuarter / 3: return 1;
        default: return -6;  // a sixteenth is only a flick of the tongue
    }
}

VSNote melodyNote(VRng& rng, const Phrase& phrase, std::size_t index, double level, double finalStress) {
    const auto [pos, duration] = phrase.slots[index];
    double target = level - kSwell + kSwell * phrase.ramp(pos);
    target += (phrase.pitches[index] - phrase.meanPitch()) * kPerSemitone;
    if (index == phrase.climax) target += kClimaxStress;
    target += metricStress(pos);
    if (duration >= kHalf) target += kLongNoteStress;
    if (phrase.isLast(index)) target += finalStress;
    target += rng.gauss() * kUnevenness;

    const bool held = duration >= kQuarter;
    const Tick gapBeforeNext = held ? 40 : 25;
    VSNote note = phrase.note(index, duration - gapBeforeNext, target);
    if (held && pos % kCommonBar == 0) note.accent = true;
    return note;
}

/// Close harmony: the next tones of the triad below the melody's.
void harmonize(VRng& rng, const VSNote& melody, std::int64_t root, std::int64_t tone, std::vector<VSNote>& notes) {
    for (const double softer : kLowerVoices) {
        --tone;
        const double target = melody.target - softer + rng.gauss();
        notes.push_back({.pos = melody.pos, .len = melody.len, .pitch = triadTone(root, tone), .target = target});
    }
}

}  // namespace

VScenario genFanfare(VRng& rng, std::int64_t seed) {
    const bool threeVoices = seed % 2 == 0;
    const double tempo = rng.range(92, 120);
    const double level = rng.range(88, 104);
    const std::int64_t root = rng.between(58, 62);

    std::vector<VSNote> notes;
    for (const PhrasePlan& plan : kPhrases) {
        const Call call = composeCall(rng, plan, root);
        for (std::size_t index = 0; index < call.phrase.size(); ++index) {
            const VSNote melody = melodyNote(rng, call.phrase, index, level, plan.finalStress);
            notes.push_back(melody);
            if (threeVoices) harmonize(rng, melody, root, call.tones[index], notes);
        }
    }
    return vFinish({.family = "fanfare",
                    .title = threeVoices ? "Brass fanfare (3 voices)" : "Brass fanfare",
                    .tempo = tempo,
                    .num = 4,
                    .den = 4,
                    .program = kBrassSection,
                    .notes = std::move(notes)});
}

}  // namespace rilvo::veltrain
