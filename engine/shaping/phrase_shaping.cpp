#include "engine/shaping/phrase_shaping.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/model/grouping.hpp"
#include "engine/model/statistics.hpp"

namespace rilvo {
namespace {

/// Weighed by its duration, a note counts from a sixty-fourth to a half note, so that neither a touch nor a held note
/// decides a phrase's pitch alone.
constexpr Tick kShortestDuration = 30;
constexpr Tick kLongestDuration = 960;

constexpr double kSlopeRange = 10.0;     ///< Semitones around the phrase's mean within which loudness follows pitch.
constexpr double kClimaxHeight = 2.0;    ///< Semitones by which a climax must stand above the phrase's mean.
constexpr std::size_t kLongPhrase = 12;  ///< Notes. Such a phrase may reach its top twice and still have a climax.
constexpr double kLengthBonus = 0.3;     ///< Metric weight per doubling of a climax candidate's length.
constexpr double kEighthNote = 240.0;
constexpr double kSecondLastTaperShare = 0.35;

double durationOf(const StreamNote& note) {
    return static_cast<double>(std::clamp(note.len, kShortestDuration, kLongestDuration));
}

double ticksBetween(const StreamNote& earlier, const StreamNote& later) {
    return static_cast<double>(later.pos - earlier.pos);
}

/// The pitch weighed 2 against 1 for each neighbour, so that a single leap counts for less.
double smoothedPitch(Stream phrase, std::size_t note) {
    const std::int64_t before = phrase[note == 0 ? 0 : note - 1].pitch;
    const std::int64_t after = phrase[std::min(note + 1, phrase.size() - 1)].pitch;
    return static_cast<double>(before + 2 * phrase[note].pitch + after) / 4.0;
}

void addSlope(Stream phrase, double perSemitone, std::span<double> added) {
    double weighted = 0.0;
    for (std::size_t note = 0; note < phrase.size(); ++note) {
        weighted += smoothedPitch(phrase, note) * durationOf(phrase[note]);
    }
    const double meanPitch = weighted / sumOf(phrase, durationOf);
    for (std::size_t note = 0; note < phrase.size(); ++note) {
        added[note] += perSemitone * std::clamp(smoothedPitch(phrase, note) - meanPitch, -kSlopeRange, kSlopeRange);
    }
}

void addArc(Stream phrase, double height, std::span<double> added) {
    const double span = ticksBetween(phrase.front(), phrase.back());
    if (span <= 0) return;
    for (std::size_t note = 0; note < phrase.size(); ++note) {
        added[note] += height * std::sin(ticksBetween(phrase.front(), phrase[note]) * std::numbers::pi / span);
    }
}

/// The highest note, when it stands out; of two, the stronger and longer one.
std::size_t findClimax(Stream phrase) {
    const auto lower = [](const StreamNote& left, const StreamNote& right) { return left.pitch < right.pitch; };
    const std::int64_t top = std::max_element(phrase.begin(), phrase.end(), lower)->pitch;
    const auto atTop = [&](const StreamNote& note) { return note.pitch == top; };
    if (std::count_if(phrase.begin(), phrase.end(), atTop) > (phrase.size() < kLongPhrase ? 1 : 2)) return kNone;

    const auto weightedPitch = [](const StreamNote& note) {
        return static_cast<double>(note.pitch) * durationOf(note);
    };
    const double meanPitch = sumOf(phrase, weightedPitch) / sumOf(phrase, durationOf);
    if (static_cast<double>(top) - meanPitch < kClimaxHeight) return kNone;

    const auto score = [](const StreamNote& note) {
        const auto length = static_cast<double>(std::max(note.len, kShortestDuration));
        return note.weight + kLengthBonus * std::log2(length / kEighthNote);
    };
    std::size_t climax = kNone;
    for (std::size_t note = 0; note < phrase.size(); ++note) {
        if (!atTop(phrase[note])) continue;
        if (climax == kNone || score(phrase[note]) > score(phrase[climax]) + kNegligible) climax = note;
    }
    return climax;
}

/// From 0 at both ends of the phrase to 1 at its climax.
double swellAt(const StreamNote& note, Stream phrase, const StreamNote& climax, const RVVelParams& params) {
    if (note.pos > climax.pos) {
        return std::pow(1.0 - ticksBetween(climax, note) / ticksBetween(climax, phrase.back()), params.climaxRelease);
    }
    const double rise = ticksBetween(phrase.front(), climax);
    return rise > 0 ? std::pow(ticksBetween(phrase.front(), note) / rise, params.climaxBuild) : 1.0;
}

void addTaper(Stream phrase, Shaping shaping, std::span<double> added) {
    const std::size_t last = phrase.size() - 1;
    const bool falls = phrase[last].pitch < phrase[last - 1].pitch;
    const double taper = shaping.dyn * shaping.params.taper * (falls ? 1.0 : shaping.params.taperStrong);
    added[last] -= taper;
    added[last - 1] -= taper * kSecondLastTaperShare;
}

}  // namespace

void shapePhrase(Stream phrase, double contour, Shaping shaping, std::span<double> added) {
    const RVVelParams& params = shaping.params;
    if (phrase.size() < 2) return;
    addSlope(phrase, shaping.dyn * (contour * params.pitchSlope), added);
    addArc(phrase, shaping.dyn * (contour * params.arc), added);

    if (phrase.size() < 3) return;
    const std::size_t climax = contour > 0 ? findClimax(phrase) : kNone;
    if (climax != kNone) {
        const double height = shaping.dyn * (contour * params.climax);
        for (std::size_t note = 0; note < phrase.size(); ++note) {
            added[note] += height * swellAt(phrase[note], phrase, phrase[climax], params);
        }
    }
    if (climax != phrase.size() - 1) addTaper(phrase, shaping, added);
}

}  // namespace rilvo
