#include "engine/shaping/stream_shaping.hpp"

#include <algorithm>
#include <cmath>

#include "engine/model/grouping.hpp"
#include "engine/model/statistics.hpp"
#include "engine/model/time_base.hpp"
#include "engine/shaping/phrase_shaping.hpp"
#include "engine/shaping/smoothing.hpp"

namespace rilvo {
namespace {

/// Notes in the same slot of bars of the same length stand at the same place of the bar pattern.
constexpr Tick kSlotTicks = 30;
constexpr std::int64_t kSlotKeysPerBarLength = 1024;

/// A note's duration counts from a sixty-fourth to a whole note, so that neither a blip nor a note held for bars sets
/// the usual duration or its own agogic accent.
constexpr Tick kShortestDuration = 30;
constexpr Tick kLongestDuration = 1920;

/// How one note's played velocity is explained.
struct Reading {
    double aboveTrend;  ///< Against the first estimate of the trend.
    double slotMean;    ///< The mean of that over the note's slot,
    double slotCount;   ///< which holds this many notes.
    double pattern;     ///< That mean, shrunk as far as it rests on few notes.
    double trend;       ///< The final estimate, with the pattern taken out.
};

std::int64_t slotKeyOf(const StreamNote& note) {
    const std::int64_t slots = std::max<Tick>(note.barLen / kSlotTicks, 1);
    return note.barLen * kSlotKeysPerBarLength + roundToInt(static_cast<double>(note.inBar) / kSlotTicks) % slots;
}

std::vector<Reading> readPlaying(Stream stream, const RVVelParams& params) {
    GaussianKernel kernel(params.trendWidth);
    const std::vector<double> times = mapped(stream, [](const StreamNote& note) { return toBeats(note.pos); });
    std::vector<double> velocities = mapped(stream, [](const StreamNote& note) { return note.velocity; });
    const std::vector<double> firstTrend = rvvSmooth(times, velocities, kernel);

    std::vector<Reading> readings(stream.size());
    const std::vector<std::int64_t> keys = mapped(stream, slotKeyOf);
    for (const IndexSpan slot : groupBy(keys.size(), [&](std::size_t note) { return keys[note]; })) {
        const auto aboveTrend = [&](std::size_t note) { return stream[note].velocity - firstTrend[note]; };
        const double sum = sumOf(slot, aboveTrend);
        const auto count = static_cast<double>(slot.size());
        for (const std::size_t note : slot) {
            readings[note] = {.aboveTrend = aboveTrend(note),
                              .slotMean = sum / count,
                              .slotCount = count,
                              .pattern = sum / (params.patternShrink + count)};
            velocities[note] -= readings[note].pattern;
        }
    }

    const std::vector<double> trend = rvvSmooth(times, velocities, kernel);
    for (std::size_t note = 0; note < stream.size(); ++note) readings[note].trend = trend[note];
    return readings;
}

/// How much of the metric accent to add: all when the player shows no bar pattern, less as that pattern grows, and
/// less again when it goes against the metre.
double priorWeight(Stream stream, std::span<const Reading> readings, double meanWeight, const RVVelParams& params) {
    const auto count = static_cast<double>(stream.size());
    double noise = 0.0;
    double noiseInMeans = 0.0;
    double patternSquares = 0.0;
    double weightSquares = 0.0;
    double products = 0.0;
    for (std::size_t note = 0; note < stream.size(); ++note) {
        const Reading& reading = readings[note];
        const double weight = stream[note].weight - meanWeight;
        noise += square(reading.aboveTrend - reading.slotMean) / count;
        noiseInMeans += 1.0 / (reading.slotCount * count);
        patternSquares += square(reading.slotMean);
        weightSquares += square(weight);
        products += reading.slotMean * weight;
    }
    const double patternVariance = std::max(patternSquares / count - noiseInMeans * noise, 0.0);
    const bool bothVary = patternSquares > kNegligible && weightSquares > kNegligible;
    const double agreement = bothVary ? std::max(products / std::sqrt(patternSquares * weightSquares), 0.0) : 0.0;
    const double trust = square(params.priorTrust);
    return trust / (trust + patternVariance * (1.0 - agreement * params.priorAgree));
}

/// The share of a phrase's notes that repeat one of the two pitches before them.
double ostinatoShare(Stream phrase) {
    if (phrase.size() < 4) return 0.0;
    double repeats = 0.0;
    for (std::size_t note = 2; note < phrase.size(); ++note) {
        const std::int64_t pitch = phrase[note].pitch;
        if (pitch == phrase[note - 1].pitch || pitch == phrase[note - 2].pitch) ++repeats;
    }
    return repeats / static_cast<double>(phrase.size() - 2);
}

Tick durationOf(const StreamNote& note) {
    return std::clamp(note.len, kShortestDuration, kLongestDuration);
}

/// How many times a note's duration doubles the usual one, within -1...2.
double doublings(const StreamNote& note, Tick usual) {
    const Tick duration = durationOf(note);
    if (duration == usual) return 0.0;
    return std::clamp(std::log2(static_cast<double>(duration) / static_cast<double>(usual)), -1.0, 2.0);
}

/// What a careful player would add: metric and agogic accents, and the shape of a melody's phrases.
std::vector<double> addedShape(Stream stream, std::span<const Reading> readings, bool melody, Shaping shaping) {
    const RVVelParams& params = shaping.params;
    const double meanWeight = mean(stream, &StreamNote::weight);
    const double metricGain = shaping.dyn * (priorWeight(stream, readings, meanWeight, params) * params.metricGain);
    const Tick usualDuration = upperMedian(mapped(stream, durationOf));

    std::vector<double> added(stream.size());
    for (std::size_t first = 0, end = 0; first < stream.size(); first = end) {
        while (end < stream.size() && stream[end].phrase == stream[first].phrase) ++end;
        const Stream phrase = stream.subspan(first, end - first);
        const double repetition = ostinatoShare(phrase);
        for (std::size_t note = first; note < end; ++note) {
            added[note] = metricGain * (stream[note].weight - meanWeight) * (params.ostinatoBoost * repetition + 1.0);
            added[note] += shaping.dyn * params.agogic * doublings(stream[note], usualDuration);
        }
        if (melody) shapePhrase(phrase, 1.0 - repetition, shaping, std::span(added).subspan(first, phrase.size()));
    }
    return added;
}

/// The added shape is withdrawn as far as the playing already follows it, or goes against it.
double trustIn(std::span<const double> added, Stream stream, double meanVelocity, const RVVelParams& params) {
    const double meanAdded = mean(added);
    double squares = 0.0;
    double products = 0.0;
    for (std::size_t note = 0; note < stream.size(); ++note) {
        squares += square(added[note] - meanAdded);
        products += (added[note] - meanAdded) * (stream[note].velocity - meanVelocity);
    }
    return squares > kNegligible ? std::max(1.0 - std::abs(products / squares) * params.shapeTrust, 0.0) : 1.0;
}

/// A small residual is noise and a large one is meant; between one and two thresholds the share kept changes smoothly.
double shareKept(double residual, Shaping shaping) {
    const RVVelParams& params = shaping.params;
    const double threshold = std::max(shaping.dyn * params.noiseThreshold, 1.0);
    const double excess = clampFraction((std::abs(residual) - threshold) / threshold);
    const double meant = square(excess) * (3.0 - 2.0 * excess);
    return params.noiseKeep + meant * ((residual > 0 ? params.accentKeep : params.dipKeep) - params.noiseKeep);
}

}  // namespace

std::vector<double> shapeStream(Stream stream, bool melody, Shaping shaping) {
    if (stream.empty()) return {};
    const RVVelParams& params = shaping.params;
    const double meanVelocity = mean(stream, &StreamNote::velocity);
    const std::vector<Reading> readings = readPlaying(stream, params);
    const std::vector<double> added = addedShape(stream, readings, melody, shaping);
    const double trust = trustIn(added, stream, meanVelocity, params);

    std::vector<double> changes(stream.size());
    for (std::size_t note = 0; note < stream.size(); ++note) {
        const Reading& reading = readings[note];
        const double residual = stream[note].velocity - reading.trend - reading.pattern;
        const bool endsPhrase = note + 1 == stream.size() || stream[note + 1].phrase != stream[note].phrase;
        const bool playersOwnTaper = melody && endsPhrase && residual < 0;
        double change = (params.trendGain - 1.0) * (reading.trend - meanVelocity);
        change += (params.patternKeep - 1.0) * reading.pattern;
        if (!playersOwnTaper) change += residual * (shareKept(residual, shaping) - 1.0);
        changes[note] = change + trust * added[note];
    }
    const double meanChange = mean(changes);
    for (double& change : changes) change -= meanChange;
    return changes;
}

}  // namespace rilvo
