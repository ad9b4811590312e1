#include "engine/shaping/feel_model.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "engine/model/grouping.hpp"
#include "engine/model/random.hpp"

namespace rilvo {
namespace {

// Keep the draws of one track apart.
constexpr std::int64_t kDriftSalt = 0x5eed;
constexpr std::int64_t kChordSalt = 0xe5e7;
constexpr std::int64_t kNoteSalt = 0x701ce;

/// The size of the sway at the least amount of humanize, and what the full amount adds to it.
constexpr double kLeastSpanMs = 10.0;
constexpr double kFurtherSpanMs = 58.0;

// Shares of that span.
constexpr double kDriftShare = 0.8;
constexpr double kChordDrawShare = 0.38;
constexpr double kNoteDrawShare = 0.05;
constexpr double kOffbeatDelayShare = 0.12;
constexpr double kFanShare = 0.3;       ///< From the lowest note of a chord to the highest.
constexpr double kFanStepShare = 0.12;  ///< At most, from one chord note to the next.
constexpr double kLargestShare = 1.2;   ///< A note's sway stays within this either side of its target.

constexpr double kChordDrawLimit = 1.5;  ///< Standard deviations.

/// An onset may use this share of the gap to each neighbour, so that two onsets never meet.
constexpr double kWindowShare = 0.45;
/// The first and the last onset count a missing neighbour two beats away, so that they keep a window of their own.
constexpr Tick kGapWithoutNeighbour = 960;

struct DriftWave {
    double period;  ///< Beats. No two share a multiple nearby, so the sum does not repeat audibly.
    double amplitude;
    double phase;
};
constexpr auto kDriftWaves = std::to_array<DriftWave>({{3.1, 0.5, 0.7}, {6.7, 0.3, 2.9}, {13.3, 0.2, 4.4}});
/// How much of the drift is a track's own; the rest is common to the band.
constexpr double kOwnDriftShare = 0.25;
constexpr double kCommonDriftShare = 0.75;

/// The slow rushing and dragging of a player: mostly common to all tracks, as in a band, and partly a track's own.
class Drift {
public:
    explicit Drift(Seed track) {
        RVRandom random = track.with(kDriftSalt).generator();
        for (double& phase : ownPhases_) phase = random.unit() * kTwoPi;
    }

    /// Between -1 and 1.
    double at(double beat) const {
        double common = 0.0;
        double own = 0.0;
        for (std::size_t index = 0; index < kDriftWaves.size(); ++index) {
            const DriftWave& wave = kDriftWaves[index];
            const double angle = beat * kTwoPi / wave.period;
            common += wave.amplitude * std::sin(angle + wave.phase);
            own += wave.amplitude * std::sin(angle + ownPhases_[index]);
        }
        return own * kOwnDriftShare + common * kCommonDriftShare;
    }

private:
    std::array<double, kDriftWaves.size()> ownPhases_{};
};

/// The notes of one track that share a target, and their surroundings.
struct Onset {
    IndexSpan notes;  ///< From the lowest pitch up.
    Tick tick;
    Tick earliest;  ///< The window of offsets between the neighbouring onsets.
    Tick latest;
    FeelMeter meter;
    bool opensPhrase;
};

struct Looseness {
    double weight;      ///< Factor on the drift and the drawn sway; 1 between the subdivisions.
    double delayShare;  ///< Of the span, added late.
};

constexpr Looseness kOnDownbeat{.weight = 0.5, .delayShare = 0.0};
constexpr Looseness kOnBeat{.weight = 0.72, .delayShare = 0.0};
constexpr Looseness kOnSubdivision{.weight = 0.9, .delayShare = kOffbeatDelayShare};
constexpr Looseness kBetweenSubdivisions{.weight = 1.0, .delayShare = kOffbeatDelayShare};

/// A player is most exact on the downbeat, and a little late between the beats.
Looseness loosenessAt(const Onset& onset) {
    const Tick inBar = onset.tick - onset.meter.start;
    if (inBar == 0) return kOnDownbeat;
    if (inBar % onset.meter.beat == 0) return kOnBeat;
    if (inBar % onset.meter.sub == 0) return kOnSubdivision;
    return kBetweenSubdivisions;
}

/// The timing that humanize adds to the notes of one track, in milliseconds.
class Sway {
public:
    Sway(std::int64_t track, double humanize)
        : seed_(Seed().with(track)), drift_(seed_), spanMs_(humanize * kFurtherSpanMs + kLeastSpanMs) {}

    /// What all notes of an onset share.
    double ofChord(const Onset& onset) const {
        const Looseness looseness = loosenessAt(onset);
        const double draw = seed_.with(onset.tick).with(kChordSalt).generator().gauss();
        const double slow = spanMs_ * kDriftShare * drift_.at(toBeats(onset.tick));
        const double sudden = spanMs_ * (kChordDrawShare * std::clamp(draw, -kChordDrawLimit, kChordDrawLimit));
        return spanMs_ * looseness.delayShare + looseness.weight * (slow + sudden);
    }

    /// The chord's timing, fanned out from the bass upward, and a little of the note's own.
    double ofNote(const Onset& onset, double chordMs, std::size_t rank, std::int64_t pitch) const {
        const auto steps = static_cast<double>(onset.notes.size() - 1);
        const double fanStep = steps > 0 ? spanMs_ * std::min(kFanShare / steps, kFanStepShare) : 0.0;
        const double draw = seed_.with(onset.tick).with(pitch).with(kNoteSalt).generator().gauss();
        const double own = fanStep * (static_cast<double>(rank) - steps / 2.0) + spanMs_ * (draw * kNoteDrawShare);
        return std::clamp(chordMs + own, spanMs_ * -kLargestShare, spanMs_ * kLargestShare);
    }

private:
    Seed seed_;
    Drift drift_;
    double spanMs_;
};

Tick windowOf(Tick gap) {
    return truncToInt(static_cast<double>(gap) * kWindowShare);
}

/// `sounding` is where the track's earlier material ends. A beat of silence opens a phrase.
std::vector<Onset> describeOnsets(std::span<const RVFeelNote> notes, const Groups& chords,
                                  const SignatureMap& signatures, std::optional<Tick> sounding) {
    const auto tickOf = [&](std::size_t chord) { return notes[chords[chord].front()].target; };
    std::vector<Onset> onsets;
    onsets.reserve(chords.size());
    for (std::size_t chord = 0; chord < chords.size(); ++chord) {
        const Tick tick = tickOf(chord);
        const Tick gapBefore = chord > 0 ? tick - tickOf(chord - 1) : kGapWithoutNeighbour;
        const Tick gapAfter = chord + 1 < chords.size() ? tickOf(chord + 1) - tick : kGapWithoutNeighbour;
        const FeelMeter meter = meterAt(signatures, tick);
        onsets.push_back({.notes = chords[chord],
                          .tick = tick,
                          .earliest = std::max(-windowOf(gapBefore), -tick),
                          .latest = windowOf(gapAfter),
                          .meter = meter,
                          .opensPhrase = !sounding || tick - *sounding >= meter.beat});
        for (const std::size_t index : chords[chord]) {
            sounding = std::max(sounding.value_or(notes[index].end), notes[index].end);
        }
    }
    return onsets;
}

/// Sway never pulls the start of a phrase or a bar ahead of the grid, or further ahead than it was played.
FirstOffset holdInWindow(const Onset& onset, double keptTicks, double swayTicks, bool humanizing) {
    const bool anchored = onset.opensPhrase || onset.tick == onset.meter.start;
    const Tick earliest =
        anchored ? std::max(onset.earliest, std::min<Tick>(roundToInt(keptTicks), 0)) : onset.earliest;
    const Tick lowest = std::min(onset.latest, earliest);
    return {.offset = std::clamp(roundToInt(keptTicks + swayTicks), lowest, onset.latest),
            .floor = std::min<Tick>(anchored ? lowest : -onset.tick, 0),
            .ceiling = onset.latest,
            .anchor = humanizing && onset.opensPhrase};
}

std::optional<Tick> earlierEnd(const RVEarlierEnds& before, std::int64_t track) {
    const auto found = before.find(track);
    return found == before.end() ? std::nullopt : std::optional(found->second);
}

}  // namespace

// Not `rvvMeter`, whose answers rest on its own reading: here the numerator stands as given and only a metre of eighths
// is compound.
FeelMeter meterAt(const SignatureMap& signatures, Tick tick) {
    const Signature signature = signatures.at(tick);
    const std::int64_t den = std::max<std::int64_t>(signature.den, 1);
    const Tick unit = kWholeNote / den;
    const Tick length = std::max<Tick>(signature.num * unit, 1);
    const bool compound = isCompound(signature.num, den);
    return {.start = tick - (tick - signature.start) % length,
            .length = length,
            .beat = countedBeat(signature.num, den),
            .sub = compound ? unit : std::max<Tick>(unit / 2, 1)};
}

std::vector<FirstOffset> firstOffsets(std::span<const RVFeelNote> notes, const TempoMap& tempo,
                                      const SignatureMap& signatures, FeelAmounts amounts,
                                      const RVEarlierEnds& before) {
    const auto targetOf = [&](std::size_t index) { return notes[index].target; };
    const auto targetAndPitchOf = [&](std::size_t index) { return std::pair{targetOf(index), notes[index].pitch}; };
    const bool humanizing = amounts.humanize > 0;
    std::vector<FirstOffset> offsets(notes.size());
    for (const IndexSpan members : groupByTrack(notes)) {
        const std::int64_t track = notes[members.front()].track;
        const Sway sway(track, amounts.humanize);
        const Groups chords = runsOf(orderBy(Indices(members.begin(), members.end()), targetAndPitchOf), targetOf);
        for (const Onset& onset : describeOnsets(notes, chords, signatures, earlierEnd(before, track))) {
            const bool sways = humanizing && !onset.opensPhrase;
            const double chordMs = sways ? sway.ofChord(onset) : 0.0;
            const double msToTicks = ticksPerMs(tempo.bpmAt(onset.tick));
            for (std::size_t rank = 0; rank < onset.notes.size(); ++rank) {
                const RVFeelNote& note = notes[onset.notes[rank]];
                const double swayMs = sways ? sway.ofNote(onset, chordMs, rank, note.pitch) : 0.0;
                const double kept = (1.0 - amounts.strength) * static_cast<double>(note.played - onset.tick);
                offsets[onset.notes[rank]] = holdInWindow(onset, kept, msToTicks * swayMs, humanizing);
            }
        }
    }
    return offsets;
}

}  // namespace rilvo
