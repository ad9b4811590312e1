#include "engine/shaping/track_shaping.hpp"

#include <algorithm>
#include <utility>

#include "engine/model/random.hpp"
#include "engine/model/statistics.hpp"
#include "engine/shaping/order_repair.hpp"
#include "engine/shaping/stream_shaping.hpp"
#include "engine/shaping/velocity_meter.hpp"

namespace rilvo {
namespace {

/// The parameters describe a track of this mean velocity; a quieter one is shaped less and a louder one more.
constexpr double kReferenceVelocity = 90.0;
constexpr double kLeastScale = 0.5;
constexpr double kMostScale = 1.2;

/// The beat lines under a held note that are searched for a stronger one.
constexpr int kSyncopationLines = 8;

/// A stream whose velocities spread less than this was entered, not played.
constexpr double kLifelessSpread = 1.0;
constexpr std::int64_t kLifeSalt = 516364;
constexpr double kLifeDrawLimit = 1.5;  ///< Standard deviations.

struct Track {
    std::span<const RVVelNote> notes;
    std::vector<double> played;  ///< The velocities, within 1...127.
    RVVRoles analysis;
    Indices melody;  ///< In time order. Never empty: the first cluster's top note belongs to it.
    Indices accompaniment;
};

Track analyse(std::span<const RVVelNote> notes, const RVVTimeline& timeline) {
    const auto velocityOf = [](const RVVelNote& note) { return static_cast<double>(clampVelocity(note.vel)); };
    Track track{.notes = notes, .played = mapped(notes, velocityOf), .analysis = rvvRoles(notes, timeline)};
    track.melody.reserve(notes.size());
    track.accompaniment.reserve(notes.size());
    for (const std::size_t index : track.analysis.order) {
        (track.analysis.roles[index].lead ? track.melody : track.accompaniment).push_back(index);
    }
    return track;
}

double weightOf(MetricLevel level, const RVVelParams& params) {
    switch (level) {
        case MetricLevel::downbeat: return 1.0;
        case MetricLevel::midBar: return params.wMid;
        case MetricLevel::beat: return params.wBeat;
        case MetricLevel::halfBeat: return params.wHalf;
        case MetricLevel::quarterBeat: return params.wQuarter;
        case MetricLevel::triplet: return params.wTriplet;
        case MetricLevel::offGrid: break;
    }
    return params.wFine;
}

bool anyStartsOn(Tick line, const Track& track, IndexSpan stream) {
    const auto first = std::partition_point(stream.begin(), stream.end(), [&](std::size_t index) {
        return track.notes[index].pos < line - kLineTolerance;
    });
    return first != stream.end() && track.notes[*first].pos <= line + kLineTolerance;
}

/// The weight of a note's place in the bar. A syncopation takes on that of a stronger line which it is held over and
/// which its stream leaves unplayed.
double metricWeight(const RVVelNote& note, const RVVMeter& meter, const Track& track, IndexSpan stream,
                    const SignatureMap& signatures, const RVVelParams& params) {
    const Tick inBar = note.pos - meter.barStart;
    const MetricLevel level = rvvLevel(inBar, meter);
    double weight = weightOf(level, params);
    if (level < MetricLevel::beat) return weight;
    Tick line = meter.barStart + meter.beatLen * ((inBar + kLineTolerance) / meter.beatLen + 1);
    for (int lines = 0; lines < kSyncopationLines && line < endOf(note) - kLineTolerance; ++lines) {
        const RVVMeter lineMeter = rvvMeter(signatures, line);
        const MetricLevel lineLevel = rvvLevel(line - lineMeter.barStart, lineMeter);
        if (lineLevel < level && !anyStartsOn(line, track, stream)) {
            weight = std::max(weight, params.syncopation * weightOf(lineLevel, params));
        }
        line += meter.beatLen;
    }
    return weight;
}

/// The change that each note gets from the shaping of its own stream.
std::vector<double> shapeStreams(const Track& track, const SignatureMap& signatures, Shaping shaping) {
    std::vector<double> deltas(track.notes.size());
    for (const bool melody : {true, false}) {
        const Indices& members = melody ? track.melody : track.accompaniment;
        const std::vector<StreamNote> stream = mapped(members, [&](std::size_t index) {
            const RVVelNote& note = track.notes[index];
            const RVVMeter meter = rvvMeter(signatures, note.pos);
            return StreamNote{.pos = note.pos,
                              .len = note.len,
                              .pitch = note.pitch,
                              .phrase = track.analysis.roles[index].phrase,
                              .velocity = track.played[index],
                              .weight = metricWeight(note, meter, track, members, signatures, shaping.params),
                              .inBar = note.pos - meter.barStart,
                              .barLen = meter.barLen};
        });
        const std::vector<double> changes = shapeStream(stream, melody, shaping);
        for (std::size_t note = 0; note < members.size(); ++note) deltas[members[note]] = changes[note];
    }
    return deltas;
}

/// Brings out the top and the bottom of each chord at the expense of its inner notes.
void voiceChords(const Groups& clusters, Shaping shaping, std::span<double> deltas) {
    for (const IndexSpan chord : clusters) {
        if (chord.size() < 2) continue;
        const auto voicingOf = [&](std::size_t index) {
            if (index == chord.front()) return shaping.params.voiceTop;
            return index == chord.back() ? shaping.params.voiceBass : -shaping.params.voiceInner;
        };
        const double meanVoicing = mean(chord, voicingOf);
        for (const std::size_t index : chord) deltas[index] += shaping.dyn * (voicingOf(index) - meanVoicing);
    }
}

/// A note this many semitones under the melody starts to lie beneath it, and lies fully so this many further down.
struct Depth {
    double from;
    double span;
};
/// A note close under its own chord's top is part of that sound.
constexpr Depth kDepthInChord{.from = 9.0, .span = 6.0};
constexpr Depth kDepthElsewhere{.from = 2.0, .span = 5.0};

/// How far a note counts as lying under the melody, 0...1.
double depthUnder(std::size_t melodyNote, std::size_t note, const Track& track) {
    const auto semitones = static_cast<double>(track.notes[melodyNote].pitch - track.notes[note].pitch);
    const bool sameChord = track.analysis.clusterOf[melodyNote] == track.analysis.clusterOf[note];
    const Depth depth = sameChord ? kDepthInChord : kDepthElsewhere;
    return clampFraction((semitones - depth.from) / depth.span);
}

/// Pulls the accompaniment down until it sits under the melody notes that it goes with.
void balanceAccompaniment(const Track& track, Shaping shaping, std::span<double> deltas) {
    const auto loudnessOf = [&](std::size_t index) { return track.played[index] + deltas[index]; };
    std::vector<double> depths(track.notes.size());
    double excess = 0.0;
    double totalDepth = 0.0;
    std::size_t melodyNote = track.melody.front();
    for (const std::size_t index : track.analysis.order) {
        if (track.analysis.roles[index].lead) {
            melodyNote = index;
            continue;
        }
        depths[index] = depthUnder(melodyNote, index, track);
        excess += depths[index] * (loudnessOf(index) - loudnessOf(melodyNote));
        totalDepth += depths[index];
    }
    if (totalDepth <= 0.5) return;
    const double tooLoud = excess / totalDepth + shaping.dyn * shaping.params.balanceGap;
    if (tooLoud <= 0) return;
    for (const std::size_t index : track.accompaniment)
        deltas[index] -= tooLoud * shaping.params.balance * depths[index];
}

void capSpread(const Track& track, Shaping shaping, std::span<double> shaped) {
    const double spread = standardDeviation(shaped);
    const double limit =
        std::max(standardDeviation(track.played) * shaping.params.rangeMax, shaping.dyn * shaping.params.minSpread);
    if (spread <= limit) return;
    const double centre = mean(shaped);
    for (double& velocity : shaped) velocity = centre + (limit * (velocity - centre)) / spread;
}

/// The melody keeps its played level, and the whole track moves with it.
void restoreLevel(const Track& track, std::span<double> shaped) {
    const double shift = mean(track.melody, [&](std::size_t index) { return track.played[index]; }) -
                         mean(track.melody, [&](std::size_t index) { return shaped[index]; });
    for (double& velocity : shaped) velocity += shift;
}

void addLife(const Track& track, IndexSpan stream, Shaping shaping, std::span<double> shaped) {
    if (stream.size() < 2) return;
    if (standardDeviation(stream, [&](std::size_t index) { return track.played[index]; }) >= kLifelessSpread) return;
    for (const std::size_t index : stream) {
        const RVVelNote& note = track.notes[index];
        const double draw = Seed().with(note.track).with(note.pos).with(note.pitch).with(kLifeSalt).generator().gauss();
        shaped[index] += shaping.dyn * shaping.params.life * std::clamp(draw, -kLifeDrawLimit, kLifeDrawLimit);
    }
}

void blendWithPlaying(const Track& track, double amount, double largestChange, std::span<double> shaped) {
    for (std::size_t index = 0; index < shaped.size(); ++index) {
        const double change = std::max(std::min(shaped[index] - track.played[index], largestChange), -largestChange);
        shaped[index] = track.played[index] + amount * change;
    }
}

ClearAccents findClearAccents(const Track& track) {
    ClearAccents accents(track.played);
    accents.findAmong(track.melody);
    accents.findAmong(track.accompaniment);
    for (const IndexSpan chord : track.analysis.clusters) accents.findAmong(chord);
    return accents;
}

}  // namespace

std::vector<std::int64_t> rvvShapeTrack(std::span<const RVVelNote> notes, const RVVTimeline& timeline, double amount,
                                        const RVVelParams& params) {
    const Track track = analyse(notes, timeline);
    const Shaping shaping{.params = params,
                          .dyn = std::clamp(mean(track.played) / kReferenceVelocity, kLeastScale, kMostScale)};

    std::vector<double> deltas = shapeStreams(track, timeline.signatures, shaping);
    voiceChords(track.analysis.clusters, shaping, deltas);
    balanceAccompaniment(track, shaping, deltas);

    std::vector<double> shaped = track.played;
    for (std::size_t index = 0; index < shaped.size(); ++index) shaped[index] += deltas[index];
    capSpread(track, shaping, shaped);
    restoreLevel(track, shaped);
    addLife(track, track.melody, shaping, shaped);
    addLife(track, track.accompaniment, shaping, shaped);
    blendWithPlaying(track, amount, shaping.dyn * params.cap, shaped);
    return findClearAccents(track).keepIn(std::move(shaped));
}

}  // namespace rilvo
