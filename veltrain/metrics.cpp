/*
 * Compares one performance before and after shaping, both with the skilled reference and with each
 * other. `vMeasure` takes distances, correlations and spreads over all notes, but accents,
 * inversions and level over the melody alone. The lists of velocities share the order of the
 * score's notes, so one index means the same note in each of them.
 */
#include "veltrain/metrics.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/model/arithmetic.hpp"
#include "engine/model/grouping.hpp"
#include "engine/model/statistics.hpp"

namespace rilvo::veltrain {
namespace {

/// A player who plays neighbours this far apart means it.
constexpr std::int64_t kDeliberateDifference = 8;

std::vector<double> toDoubles(VelocitySpan velocities) {
    return {velocities.begin(), velocities.end()};
}

/// Those of `accents`, which are places in `melody`, that are louder than their neighbours there.
std::int64_t countAudible(IndexSpan accents, IndexSpan melody, VelocitySpan velocities) {
    return std::count_if(accents.begin(), accents.end(), [&](std::size_t place) {
        // `place` counts along the melody, and `melody[place]` is the note's index among all
        // velocities. Mixing the two would compare the wrong notes.
        const auto beats = [&](std::size_t other) { return velocities[melody[place]] > velocities[melody[other]]; };
        // The first and last notes have one neighbour to beat, and a melody of one note has none,
        // so its accent counts as audible. A tie does not: in 80, 90, 90 the middle note fails.
        return (place == 0 || beats(place - 1)) && (place + 1 == melody.size() || beats(place + 1));
    });
}

// Looks at the sign of the product of both steps. Played 70 to 80 and shaped 75 to 75 gives 10 × 0
// = 0, an inversion; shaped 75 to 77 gives 20 and is none, however much the contrast has shrunk. A
// played step of 7 is not looked at.
std::int64_t countInversions(IndexSpan melody, VelocitySpan played, VelocitySpan shaped) {
    std::int64_t inversions = 0;
    for (std::size_t next = 1; next < melody.size(); ++next) {
        const std::int64_t playedStep = played[melody[next]] - played[melody[next - 1]];
        const std::int64_t shapedStep = shaped[melody[next]] - shaped[melody[next - 1]];
        if (std::abs(playedStep) >= kDeliberateDifference && playedStep * shapedStep <= 0) ++inversions;
    }
    return inversions;
}

}  // namespace

double vPearson(std::span<const double> first, std::span<const double> second) {
    /// A list whose squared deviations from its mean sum to less than this is practically constant.
    constexpr double kPracticallyConstant = 1e-9;
    if (first.empty()) return 0.0;
    const double firstMean = mean(first);
    const double secondMean = mean(second);
    double firstSquares = 0.0;
    double secondSquares = 0.0;
    double products = 0.0;
    for (std::size_t index = 0; index < first.size(); ++index) {
        const double firstDeviation = first[index] - firstMean;
        const double secondDeviation = second[index] - secondMean;
        firstSquares += square(firstDeviation);
        secondSquares += square(secondDeviation);
        products += firstDeviation * secondDeviation;
    }
    // Keeps the division below from a zero divisor. Step entry, with one velocity for every note,
    // ends here and correlates at 0.
    if (firstSquares < kPracticallyConstant || secondSquares < kPracticallyConstant) return 0.0;
    // Plain sums are enough, since dividing all three by the number of notes would cancel out.
    return products / std::sqrt(firstSquares * secondSquares);
}

VMetrics vMeasure(const VInstance& instance, VelocitySpan shaped) {
    // Without notes there is no largest change to dereference further down, so every measure stays
    // 0.
    if (shaped.empty()) return {};
    const Velocities played = instance.input();
    const std::vector<double> reference = instance.reference();
    const std::vector<double> before = toDoubles(played);
    const std::vector<double> after = toDoubles(shaped);
    const std::vector<double> changes =
        mapped(allIndices(after.size()), [&](std::size_t note) { return std::abs(before[note] - after[note]); });
    const Indices melody = instance.sc.melody();
    const Indices accents =
        indicesWhere(melody.size(), [&](std::size_t place) { return instance.sc.notes[melody[place]].accent; });
    return {.rmseIn = std::sqrt(meanSquareDistance(before, reference)),
            .rmseOut = std::sqrt(meanSquareDistance(after, reference)),
            .corrIn = vPearson(before, reference),
            .corrOut = vPearson(after, reference),
            .change = mean(changes),
            .maxChange = *std::max_element(changes.begin(), changes.end()),
            .acc = std::ssize(accents),
            .accIn = countAudible(accents, melody, played),
            .accOut = countAudible(accents, melody, shaped),
            .inv = countInversions(melody, played, shaped),
            .level = meanVelocity(shaped, melody) - meanVelocity(played, melody),
            .spreadIn = standardDeviation(before),
            .spreadOut = standardDeviation(after),
            .spreadRef = standardDeviation(reference)};
}

}  // namespace rilvo::veltrain
