// A string section repeating sixteenths: its dynamics come from a pattern of accents and one slow shape.
#include <utility>

#include "veltrain/scenarios/families.hpp"
#include "veltrain/scenarios/notation.hpp"

namespace rilvo::veltrain {
namespace {

// Comes to 16 and sizes the bump tables, so a pattern needs 16 values; a shorter list would be
// filled up with zeros.
constexpr std::int64_t kStepsPerBar = kCommonBar / kSixteenth;

struct AccentPattern {
    std::string_view title;
    double bumps[kStepsPerBar];  ///< Velocity added to each sixteenth of the bar.
};

// The four beats all reach the accent threshold: steps 0, 4, 8 and 12 carry 13, 7, 9 and 7.
constexpr AccentPattern kPlain{"String ostinato", {13, -1, 2, -2, 7, -1, 2, -2, 9, -1, 2, -2, 7, -1, 2, -2}};
// The accents fall on steps 2, 6, 10 and 14; the downbeat's 6 stays just under the threshold.
constexpr AccentPattern kOffbeat{"String ostinato (offbeat accents)",
                                 {6, -2, 9, -2, 3, -2, 9, -2, 3, -2, 9, -2, 3, -2, 9, -2}};
// Steps 0, 6 and 12 are accented, which divides the bar into 3+3+2 eighths.
constexpr AccentPattern kTresillo{"String ostinato (tresillo)",
                                  {12, -2, 0, -2, 0, -2, 9, -2, 0, -2, 0, -2, 10, -2, 0, -2}};
// Here 3+3+2 is counted in sixteenths and fits twice into the bar, with accents on steps 0, 3, 6,
// 8, 11 and 14.
constexpr AccentPattern kThreeThreeTwo{"String ostinato 3+3+2",
                                       {13, -2, 0, 9, 0, -2, 9, -2, 11, -2, 0, 9, 0, -2, 9, -2}};
constexpr AccentPattern kPatternBySeed[] = {kPlain, kOffbeat, kPlain, kTresillo};

/// A bump of this size or more is a deliberate accent.
constexpr double kAccentBump = 7.0;
constexpr double kClosingBump = 15.0;
constexpr Tick kStrokeLength = 100;
constexpr Tick kClosingLength = 420;

// No count may exceed 8, because rootsAndFifths looks up the root of each bar in a table of eight.
constexpr std::int64_t kBarCounts[] = {4, 4, 8};

/// Semitones above the base note.
using Figure = std::int64_t (*)(std::int64_t bar, std::int64_t step);

std::int64_t repeatedNote(std::int64_t /*bar*/, std::int64_t /*step*/) {
    return 0;
}

std::int64_t brokenOctaves(std::int64_t /*bar*/, std::int64_t step) {
    return step % 2 == 0 ? 0 : kOctave;
}

// The third sixteenth of a beat takes the fifth above the bar's root: bar 1, step 6 gives -4 + 7 =
// 3 semitones.
std::int64_t rootsAndFifths(std::int64_t bar, std::int64_t step) {
    constexpr std::int64_t kRootOfBar[] = {0, -4, -2, -5, 0, 3, -2, -5};
    return kRootOfBar[bar] + (step % 4 == 2 ? kFifth : 0);
}

constexpr Figure kFigureBySeed[] = {repeatedNote, brokenOctaves, rootsAndFifths};

/// Velocity added as the piece goes from 0 to 1.
using Shape = double (*)(double progress);

double crescendo(double progress) {
    return progress * 20 - 10;
}

// Climbs from -7 to 8 at the halfway point and returns to -7, so the closing note gets far less
// from it than from a crescendo, which ends at 10.
double arch(double progress) {
    return halfSine(progress) * 15 - 7;
}

double terrace(double progress) {
    return progress < 0.5 ? -6 : 6;
}

constexpr Shape kShapes[] = {crescendo, arch, terrace};

}  // namespace

// The seed settles the figure and, unless syncopated, the pattern. It must not be negative, since
// its remainder is a table index.
VScenario genOstinato(VRng& rng, std::int64_t seed, bool syncopated) {
    const AccentPattern& pattern = syncopated ? kThreeThreeTwo : kPatternBySeed[seed % std::ssize(kPatternBySeed)];
    const Figure figure = kFigureBySeed[seed % std::ssize(kFigureBySeed)];
    const double tempo = rng.range(132, 168);
    const Tick end = rng.pick(kBarCounts) * kCommonBar;
    const double level = rng.range(68, 98);
    const std::int64_t base = rng.between(38, 50);
    const Shape shape = rng.pick(kShapes);

    std::vector<VSNote> notes;
    for (Tick pos = 0; pos < end; pos += kSixteenth) {
        const std::int64_t step = pos % kCommonBar / kSixteenth;
        const double bump = pattern.bumps[step];
        const double target = level + shape(ratio(pos, end)) + bump + rng.gauss();
        notes.push_back({.pos = pos,
                         .len = kStrokeLength,
                         .pitch = base + figure(pos / kCommonBar, step),
                         .target = target,
                         .accent = bump >= kAccentBump,
                         .lead = true});
    }
    // The loop stops before `end`, so the shape reaches its final value only here; this note gets
    // no random deviation.
    const double closing = level + shape(1.0) + kClosingBump;
    notes.push_back(
        {.pos = end, .len = kClosingLength, .pitch = base, .target = closing, .accent = true, .lead = true});

    return vFinish({.family = syncopated ? "ostinato332" : "ostinato",
                    .title = pattern.title,
                    .tempo = tempo,
                    .num = 4,
                    .den = 4,
                    .program = kStringEnsemble,
                    .notes = std::move(notes)});
}

}  // namespace rilvo::veltrain
