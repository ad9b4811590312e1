// Eight bars for piano: a question and its answer in the right hand, over a left hand that follows more quietly.
#include <utility>

#include "veltrain/scenarios/families.hpp"
#include "veltrain/scenarios/phrase.hpp"

namespace rilvo::veltrain {
namespace {

constexpr std::int64_t kPhraseBars = 4;
constexpr std::int64_t kBars = 2 * kPhraseBars;

/// One bar each.
constexpr Rhythm kSongRhythms[] = {
    {480, 480, 480, 480}, {960, 480, 480},      {720, 240, 480, 480}, {240, 240, 480, 960},
    {480, 480, 960},      {240, 480, 240, 960}, {480, 960, 480},
};
// Each adds up to 1440 ticks, three quarter notes of 480. The values are literal, so they fill a
// bar only while kQuarter is 480.
constexpr Rhythm kWaltzRhythms[] = {{1440}, {960, 480}, {480, 480, 480}, {720, 240, 480}};

// What sets the song apart from the waltz. The generator code below reads the metre, stresses,
// rhythms and chords from here, so that both share it.
struct Style {
    std::string_view family;
    std::int64_t beats;  ///< Quarter notes per bar.
    Tick beatGroup;      ///< From one strong beat to the next.
    BarStress stress;
    double slowest;  ///< Tempo.
    double fastest;
    std::span<const Rhythm> rhythms;
    std::int64_t chords[kBars];  ///< The scale degree of each bar's triad.

    constexpr Tick bar() const { return beats * kQuarter; }
};

// The question's four chords end on degree 4 and the answer's on degree 0, in step with how the
// melody ends in each.
constexpr Style kSong{.family = "piano",
                      .beats = 4,
                      .beatGroup = kHalf,
                      .stress = {.downbeat = 4, .strongBeat = 2, .weakBeat = 0, .offbeat = -2},
                      .slowest = 66,
                      .fastest = 96,
                      .rhythms = kSongRhythms,
                      .chords = {0, 5, 3, 4, 0, 3, 4, 0}};
// The beat group is the whole bar, so the one strong beat is the downbeat, which metricStress
// tests first; strongBeat therefore has no effect here.
constexpr Style kWaltz{.family = "waltz",
                       .beats = 3,
                       .beatGroup = 3 * kQuarter,
                       .stress = {.downbeat = 4, .strongBeat = 2, .weakBeat = -1, .offbeat = -2},
                       .slowest = 132,
                       .fastest = 168,
                       .rhythms = kWaltzRhythms,
                       .chords = {0, 0, 4, 4, 4, 4, 0, 0}};

// Dynamics of the melody, in velocity steps.
constexpr double kPerSemitone = 0.9;
// Multiplies a curve that runs from 0 to 1, so this is the full gain at the climax. The left hand
// gets half as much.
constexpr double kSwell = 8.0;
constexpr double kLongNoteStress = 2.0;
constexpr double kNextToLastFade = 3.0;
constexpr double kLastFade = 9.0;
constexpr double kUnevenness = 1.2;

// And of the left hand.
constexpr double kUnderMelody = 13.0;
constexpr double kLeftHandSwell = 4.0;
constexpr double kCadenceFade = 3.0;
constexpr double kDownbeatStress = 2.0;

enum class Sentence {
    question,  ///< Ends away from the tonic, with a beat's rest.
    answer,    ///< Comes home, and holds the last note to the bar line.
};

// Draws a rhythm for each of the first three bars and closes with a bar that holds a single note.
// Even the sparsest waltz phrase has four slots, enough for vArch.
Phrase composePhrase(VRng& rng, const Style& style, std::int64_t root, Sentence sentence) {
    const bool asks = sentence == Sentence::question;
    const Tick start = asks ? 0 : kPhraseBars * style.bar();
    const Rhythm endings[] = {{asks ? style.bar() - kQuarter : style.bar()}};
    std::vector<Slot> slots;
    for (std::int64_t bar = 0; bar < kPhraseBars; ++bar) {
        const std::span<const Rhythm> rhythms = bar + 1 < kPhraseBars ? style.rhythms : endings;
        appendRhythm(slots, start + bar * style.bar(), rng.pick(rhythms));
    }
    // The peak is at least 6 and the last degree at most 4, so neither end of the line is touched
    // by the cap below the peak.
    const std::int64_t first = rng.between(2, 4);
    const std::int64_t peak = first + rng.between(4, 7);
    const std::int64_t last = asks ? rng.between(1, 4) : 0;
    const double peakAt = rng.range(0.5, 0.75);
    // vArch reads the slots through a span, so they may be moved into the phrase only after it has
    // returned.
    const Contour contour = vArch(rng, slots, {.first = first, .peak = peak, .last = last, .peakAt = peakAt});
    return Phrase::inMajor(root, std::move(slots), contour);
}

// Adds independent terms to `level`. In the song, a half note on the downbeat that is the climax,
// lies 5 semitones above the centre and is not among the last two notes gains 4.5 + 8 + 4 + 2 =
// 18.5 before the random part.
void playMelody(VRng& rng, const Style& style, const Phrase& phrase, double level, std::vector<VSNote>& notes) {
    constexpr Tick kGapBeforeNext = 15;
    // Weighted by duration, so the pitch term averages out to zero over the sounding time and
    // `level` keeps its meaning for high and low phrases alike.
    const double centre = phrase.soundingPitch();
    for (std::size_t index = 0; index < phrase.size(); ++index) {
        const auto [pos, duration] = phrase.slots[index];
        // Positions count from the start of the piece, and both phrases begin on a bar line, so
        // the remainder is the place in the bar.
        const Tick inBar = pos % style.bar();
        double target = level + (phrase.pitches[index] - centre) * kPerSemitone + phrase.swell(pos) * kSwell;
        target += metricStress(style.stress, inBar, style.beatGroup);
        if (duration >= kHalf) target += kLongNoteStress;
        target += heldOverStress(inBar, duration, style.beatGroup);
        target -= phrase.fade(index, kNextToLastFade, kLastFade);
        target += rng.gauss() * kUnevenness;
        notes.push_back(phrase.note(index, duration - kGapBeforeNext, target));
    }
}

/// One bar as the left hand sees it.
struct Harmony {
    Tick start;
    std::int64_t tonic;   ///< The pitch on which the chords' octave begins.
    std::int64_t degree;  ///< Of the triad's root.
    // Held by reference, so the phrase must outlive this bar and stay where it is in memory.
    const Phrase& melody;
    double melodyLevel;
    bool cadence;  ///< The phrase's last bar.

    std::int64_t bass() const { return root() - kOctave; }
    std::int64_t root() const { return vScale(tonic, degree); }
    // The remainder folds the chord into the tonic's octave, which keeps the left hand in one
    // register. For degree 5 the third becomes degree 0 and the fifth degree 2, both below the
    // root.
    std::int64_t third() const { return vScale(tonic, (degree + 2) % kScaleDegrees); }
    std::int64_t fifth() const { return vScale(tonic, (degree + 4) % kScaleDegrees); }

    // Follows the swell of the melody at the same position, so both hands grow and recede
    // together.
    double lhLevel(Tick pos) const {
        return melodyLevel - kUnderMelody + melody.swell(pos) * kLeftHandSwell - (cadence ? kCadenceFade : 0.0);
    }
};

/// A bar of the left hand, with targets that are still perfectly even.
using Figure = std::vector<VSNote> (*)(const Harmony& bar);

// Fills exactly three beats. The bass stands 6 above the left-hand level; the chords lie under it,
// and the second is one step softer than the first. Like the other figures, it leaves `accent` and
// `lead` false.
std::vector<VSNote> bassAndTwoChords(const Harmony& bar) {
    std::vector<VSNote> notes{
        {.pos = bar.start, .len = 440, .pitch = bar.bass(), .target = bar.lhLevel(bar.start) + 6}};
    for (const std::int64_t beat : {1, 2}) {
        const Tick pos = bar.start + beat * kQuarter;
        const double level = bar.lhLevel(pos) - 3 - (beat - 1);
        notes.push_back({.pos = pos, .len = 400, .pitch = bar.third(), .target = level});
        notes.push_back({.pos = pos, .len = 400, .pitch = bar.fifth(), .target = level + 1});
    }
    return notes;
}

std::vector<VSNote> albertiBass(const Harmony& bar) {
    const std::pair<std::int64_t, double> pattern[] = {
        {bar.root(), 3}, {bar.fifth(), -2}, {bar.third(), -1}, {bar.fifth(), -2}};
    std::vector<VSNote> notes;
    for (Tick pos = bar.start; pos < bar.start + kCommonBar; pos += kEighth) {
        // One note is added per pass, so the number of notes so far is also the step in the
        // pattern: root, fifth, third, fifth, twice a bar.
        const auto [pitch, stress] = pattern[notes.size() % std::size(pattern)];
        const double target = bar.lhLevel(pos) + stress + (pos == bar.start ? kDownbeatStress : 0.0);
        notes.push_back({.pos = pos, .len = 230, .pitch = pitch, .target = target});
    }
    return notes;
}

// Two chords of a half note each, so this suits a bar of four beats. The bass is 4 steps louder
// than the two upper notes.
std::vector<VSNote> blockChords(const Harmony& bar) {
    std::vector<VSNote> notes;
    for (const Tick pos : {bar.start, bar.start + kHalf}) {
        const double level = bar.lhLevel(pos) + (pos == bar.start ? kDownbeatStress : 0.0);
        notes.push_back({.pos = pos, .len = 900, .pitch = bar.bass(), .target = level + 3});
        notes.push_back({.pos = pos, .len = 900, .pitch = bar.third(), .target = level - 1});
        notes.push_back({.pos = pos, .len = 900, .pitch = bar.fifth(), .target = level - 1});
    }
    return notes;
}

struct Arrangement {
    std::string_view title;
    const Style& style;
    Figure leftHand;
};

// The waltz takes no notice of the seed. Comparing the remainder with 0 rather than 1 sends
// negative odd seeds to the Alberti bass too.
Arrangement arrangementFor(std::int64_t seed, bool waltz) {
    if (waltz) return {"Piano waltz 3/4", kWaltz, bassAndTwoChords};
    if (seed % 2 != 0) return {"Piano melody + Alberti bass", kSong, albertiBass};
    return {"Piano melody + chords", kSong, blockChords};
}

}  // namespace

// Composes and plays both phrases before the left hand, whose levels depend on the finished
// melodies.
VScenario genPiano(VRng& rng, std::int64_t seed, bool waltz) {
    const auto [title, style, leftHand] = arrangementFor(seed, waltz);
    const double tempo = rng.range(style.slowest, style.fastest);
    const double level = rng.range(60, 82);
    const std::int64_t root = rng.between(60, 65);

    std::vector<VSNote> notes;
    std::vector<Phrase> phrases;
    for (const Sentence sentence : {Sentence::question, Sentence::answer}) {
        phrases.push_back(composePhrase(rng, style, root, sentence));
        // The reference from back() is used up before the next push_back, which may move the
        // phrases.
        playMelody(rng, style, phrases.back(), level, notes);
    }
    for (std::int64_t bar = 0; bar < kBars; ++bar) {
        // The vector of phrases no longer grows here, so the reference in Harmony stays valid. Bar
        // 5 belongs to phrase 5 / 4 = 1, the answer; bars 3 and 7 are the cadences.
        const Harmony harmony{.start = bar * style.bar(),
                              .tonic = root - kOctave,
                              .degree = style.chords[bar],
                              .melody = phrases[bar / kPhraseBars],
                              .melodyLevel = level,
                              .cadence = (bar + 1) % kPhraseBars == 0};
        for (VSNote& note : leftHand(harmony)) {
            // The figures give even targets, and this is the one place where left-hand notes
            // receive their random deviation.
            note.target += rng.gauss();
            notes.push_back(note);
        }
    }
    // The notes arrive as the whole melody followed by the whole left hand; vFinish puts them in
    // order of time.
    return vFinish({.family = style.family,
                    .title = title,
                    .tempo = tempo,
                    .num = style.beats,
                    .den = 4,
                    .program = kGrandPiano,
                    .notes = std::move(notes)});
}

}  // namespace rilvo::veltrain
