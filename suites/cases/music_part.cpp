/*
 * Plays one part of a generated piece and appends its notes. Building a Player draws its traits;
 * play() then walks the bars, cuts each into strides, fits a rhythmic cell to every stride and
 * turns each sounded element into a stroke. The role decides which cells are drawn and how a
 * stroke becomes notes, and all but the final note pass through strike(). Onsets and lengths stay
 * in beats until they become ticks there. degree_ carries the melodic or harmonic position from
 * one stroke to the next.
 */
#include "suites/cases/music_part.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <span>

#include "engine/model/arithmetic.hpp"
#include "engine/model/time_base.hpp"
#include "veltrain/scenarios/scenario.hpp"

namespace rilvo::suites {
namespace {

using veltrain::VRng;

/// A rhythm in fractions of one beat of the metre; a negative fraction is a rest.
using Cell = std::initializer_list<double>;

constexpr double kThird = 1.0 / 3.0;
constexpr double kTwoThirds = 2.0 / 3.0;
constexpr double kSixth = 1.0 / 6.0;

// The magnitudes in a cell add up to 1, so that it fills its stride exactly. A Cell only points at
// its numbers; those of these namespace constants live as long as the program, whereas a Cell
// built from braces in a function and returned would dangle.
constexpr Cell cellWhole = {1.0};
constexpr Cell cellHalves = {0.5, 0.5};
constexpr Cell cellTriplet = {kThird, kThird, kThird};
constexpr Cell cellSixteenths = {0.25, 0.25, 0.25, 0.25};

constexpr Cell cellsCompound[] = {
    cellTriplet, {kTwoThirds, kThird}, cellWhole, {kSixth, kSixth, kThird, kThird}, {-kThird, kThird, kThird},
    cellHalves};
constexpr Cell cellsTriplet[] = {
    cellTriplet, {kTwoThirds, kThird}, cellWhole, {kSixth, kSixth, kSixth, kSixth, kThird}};
constexpr Cell cellsFine[] = {cellSixteenths,
                              {0.125, 0.125, 0.25, 0.5},
                              {0.125, 0.125, 0.125, 0.125, 0.5},
                              {0.75, 0.25},
                              {kSixth, kSixth, kSixth, 0.5}};
constexpr Cell cellsMixed[] = {cellHalves, cellTriplet, {0.25, 0.25, 0.5}, cellWhole, {0.75, 0.25}, {-0.5, 0.5}};
constexpr Cell cellsStraight[] = {cellHalves,   cellHalves,  cellWhole,        {0.25, 0.25, 0.5},
                                  {0.75, 0.25}, {-0.5, 0.5}, {0.5, 0.25, 0.25}};

struct Feel {
    std::span<const Cell> melodyCells;  ///< In a simple metre.
    Cell arpeggioCell;                  ///< Likewise.
    bool swings;
};

constexpr Feel kStraight{.melodyCells = cellsStraight, .arpeggioCell = cellSixteenths, .swings = false};
constexpr Feel kSwing{.melodyCells = cellsStraight, .arpeggioCell = cellSixteenths, .swings = true};
constexpr Feel kTriplet{.melodyCells = cellsTriplet, .arpeggioCell = cellTriplet, .swings = false};
constexpr Feel kMixed{.melodyCells = cellsMixed, .arpeggioCell = cellSixteenths, .swings = false};
constexpr Feel kFine{.melodyCells = cellsFine, .arpeggioCell = cellSixteenths, .swings = false};
constexpr Feel kFeels[] = {kStraight, kStraight, kSwing, kTriplet, kMixed, kFine};

/// The share of its written length that a note sounds.
struct Articulation {
    double shortest;
    double longest;
};

// Above 1, so that a note sounds into the next: at 1.1 a written beat lasts 1.1 beats.
constexpr Articulation kLegato{1.02, 1.15};
constexpr Articulation kNormal{0.7, 0.88};
constexpr Articulation kStaccato{0.25, 0.5};
constexpr Articulation kTenuto{0.92, 0.99};
constexpr Articulation kArticulations[] = {kLegato, kNormal, kNormal, kStaccato, kTenuto};

constexpr double kLagsMs[] = {0, 0, -10, -25, 8, 20};
constexpr double kJittersMs[] = {2, 5, 9, 15, 25};
/// Standard deviation of a note's length, and of a chord tone's start.
constexpr double kSloppinessMs = 6.0;

constexpr std::int64_t kKickDrum = 36;
constexpr std::int64_t kDrumPitches[] = {38, 42, 42, 46};
constexpr double kDrumLengthsMs[] = {5, 15, 40};

// In degrees of the major scale.
constexpr std::int64_t kChordTones[] = {0, 2, 4, 7};
constexpr std::int64_t kChordRoots[] = {0, 3, 4, 5, 1};
// The steps add up to 3, so the line tends to climb, and the bounds below are what hold it.
constexpr std::int64_t kMelodySteps[] = {-2, -1, -1, 0, 1, 1, 2, 3};
constexpr std::int64_t kLowestDegree = -7;
constexpr std::int64_t kHighestDegree = 12;

struct Traits {
    Feel feel;
    double lag;        ///< Mean distance of an onset from the pulse, beats.
    double jitter;     ///< Standard deviation of an onset, beats.
    double lenFactor;  ///< The share of its written length that a note sounds.
    bool exact;        ///< Every onset lies on the grid.
    std::int64_t key;  ///< The pitch of degree 0.
};

Traits drawTraits(VRng& rng, const Piece& piece) {
    Traits traits{.feel = rng.pick(kFeels)};
    // Milliseconds become beats at the opening tempo: -25 ms at 120 bpm is -0.05 beats, that is,
    // early.
    traits.lag = piece.beatsIn(rng.pick(kLagsMs));
    traits.jitter = piece.beatsIn(rng.pick(kJittersMs));
    const Articulation articulation = rng.pick(kArticulations);
    traits.lenFactor = rng.range(articulation.shortest, articulation.longest);
    traits.exact = rng.chance(0.1);
    traits.key = rng.between(48, 64);
    return traits;
}

/// A played element of a cell, in beats.
struct Stroke {
    double onset;
    double length;
};

class Player {
public:
    // The traits are drawn here, before play() draws anything. The references are kept, so the
    // generator, the piece and the notes must outlive the player.
    Player(VRng& rng, const Piece& piece, Role role, std::int64_t track, std::vector<RVNote>& notes)
        : rng_(rng), piece_(piece), role_(role), track_(track), notes_(notes), traits_(drawTraits(rng, piece)) {}

    void play() {
        degree_ = rng_.between(0, 6);
        for (const Bar& bar : piece_.bars) playBar(bar);
        if (role_ == Role::melody && rng_.chance(0.5)) playFinalNote();
    }

private:
    void playBar(const Bar& bar) {
        Tick stride = bar.beatLength();
        if (role_ == Role::bass) stride = rng_.chance(0.5) ? bar.length() : 2 * stride;
        for (Tick start = bar.start; start < bar.end(); start += stride) {
            // The last stride is cut at the bar line: a two-beat stride in a 3/4 bar counted in
            // quarters gives one cell of two beats and one of a single beat.
            playCell(drawCell(bar), start, std::min(stride, bar.end() - start), start == bar.start);
            // Changed only after the whole cell, so both halves of a split stride share one chord.
            if (accompanies()) degree_ = rng_.pick(kChordRoots);
        }
    }

    bool accompanies() const { return role_ == Role::chords || role_ == Role::bass; }

    Cell drawCell(const Bar& bar) {
        if (accompanies()) return rng_.chance(0.8) ? cellWhole : cellHalves;
        if (role_ == Role::arp) return bar.compound() ? cellTriplet : traits_.feel.arpeggioCell;
        if (role_ == Role::drums) return bar.compound() ? cellTriplet : cellHalves;
        return bar.compound() ? rng_.pick(cellsCompound) : rng_.pick(traits_.feel.melodyCells);
    }

    /// Swing sets the lengths of every pair, but moves the second note only when the first one fills half the beat.
    void playCell(std::span<const double> cell, Tick start, Tick duration, bool opensBar) {
        const auto inBeats = [&](double fraction) { return fraction * duration / rvPPQ; };
        const bool swung = traits_.feel.swings && cell.size() == 2;
        double elapsed = 0.0;
        for (std::size_t element = 0; element < cell.size(); ++element) {
            // With a swing of 0.62 two halves start at 0 and 0.62 of the stride; for 0.75 and 0.25
            // the second stays at 0.75. Comparing with == works because 0.5 has an exact binary
            // form.
            const double offset = swung && element == 1 && cell[0] == 0.5 ? piece_.swing : elapsed;
            // Counted before a rest is skipped, so that the rest takes up its time.
            elapsed += std::abs(cell[element]);
            if (cell[element] < 0.0) continue;
            Stroke stroke = drawStroke(toBeats(start) + inBeats(offset), inBeats(cell[element]));
            // Replaces the length that drawStroke() made, random error included, though that draw
            // has been spent. With a swing of 0.62 the pair lasts 0.62 and 0.38 of the stride,
            // times lenFactor.
            if (swung) stroke.length = traits_.lenFactor * inBeats(element == 0 ? piece_.swing : 1.0 - piece_.swing);
            playStroke(stroke, element, opensBar && element == 0);
        }
    }

    Stroke drawStroke(double beat, double writtenLength) {
        // Both errors are drawn even for an exact player, who then takes the beat as it is,
        // without lag, wobble or jitter.
        const double onsetError = traits_.jitter * rng_.gauss();
        const double lengthError = drawSloppiness();
        return {.onset = traits_.exact ? beat : onsetError + feltAt(beat),
                .length = traits_.lenFactor * writtenLength + lengthError};
    }

    void playStroke(Stroke stroke, std::size_t element, bool downbeat) {
        constexpr std::int64_t kTwoOctaves = 24;
        switch (role_) {
            case Role::melody: playMelodyNote(stroke); break;
            case Role::chords: playChord(stroke); break;
            case Role::bass: strike(stroke, pitchOf(degree_) - kTwoOctaves); break;
            case Role::arp: playArpeggioNote(stroke, element); break;
            case Role::drums: playDrum(stroke.onset, downbeat); break;
        }
    }

    void playMelodyNote(Stroke stroke) {
        strike(stroke, pitchOf(degree_));
        if (rng_.chance(0.04)) {
            const double lead = piece_.beatsIn(rng_.range(25.0, 70.0));
            // Ends a fifth of the lead before the main note: starting 50 ms ahead, it lasts 40 ms.
            // It is appended after that note, so the list is not in order of start.
            const Stroke grace{.onset = stroke.onset - lead, .length = lead * 0.8};
            strike(grace, pitchOf(degree_ + 1), 40.0, 90.0);
        }
        wander();
    }

    void playArpeggioNote(Stroke stroke, std::size_t element) {
        // `element` indexes the four chord tones, so an arpeggio cell may have at most four
        // elements.
        strike(stroke, pitchOf(degree_ + kChordTones[element]));
        wander();
    }

    void playChord(Stroke stroke) {
        const std::int64_t size = rng_.between(2, 4);
        const bool rolled = rng_.chance(0.2);
        for (std::int64_t voice = 0; voice < size; ++voice) {
            Stroke tone = stroke;
            if (voice > 0 && !traits_.exact) {
                // The delay grows with the voice but is drawn anew for each: voice 1 may come 40
                // ms late and voice 2 only 30 ms, so a roll need not rise in order. Voice 0 keeps
                // the stroke's onset.
                tone.onset += rolled ? piece_.beatsIn(rng_.range(15.0, 40.0)) * voice : drawSloppiness();
            }
            strike(tone, pitchOf(degree_ + kChordTones[voice]));
        }
    }

    void playDrum(double onset, bool downbeat) {
        const std::int64_t pitch = downbeat ? kKickDrum : rng_.pick(kDrumPitches);
        const double length = piece_.beatsIn(rng_.pick(kDrumLengthsMs));
        strike({.onset = onset, .length = length}, pitch);
    }

    /// The tonic after the last bar, held for most of another.
    void playFinalNote() {
        const Bar& last = piece_.bars.back();
        notes_.push_back({.pos = toTicks(feltAt(toBeats(last.end()))),
                          .len = truncToInt(traits_.lenFactor * last.length() * 0.9),
                          .pitch = pitchOf(0),
                          .vel = 80,
                          .sel = true,
                          .track = track_});
    }

    /// The velocity is the last draw of every note.
    void strike(Stroke stroke, std::int64_t pitch, double softest = 45.0, double loudest = 110.0) {
        const std::int64_t vel = truncToInt(rng_.range(softest, loudest));
        // A short staccato can come out negative: an eighth of a beat at 0.25 is about 0.031
        // beats, and three standard deviations of error at 120 bpm are 0.036. Only the length is
        // bounded; an early player who opens a piece without silent bars can start before tick 0.
        const Tick len = std::max<Tick>(1, toTicks(stroke.length));
        notes_.push_back(
            {.pos = toTicks(stroke.onset), .len = len, .pitch = pitch, .vel = vel, .sel = true, .track = track_});
    }

    void wander() { degree_ = std::clamp(degree_ + rng_.pick(kMelodySteps), kLowestDegree, kHighestDegree); }
    double drawSloppiness() { return piece_.beatsIn(kSloppinessMs) * rng_.gauss(); }
    // appliedTo() returns the beat itself plus its sway, so the beat must not be added again.
    double feltAt(double beat) const { return traits_.lag + piece_.wobble.appliedTo(beat); }
    std::int64_t pitchOf(std::int64_t degree) const { return veltrain::vScale(traits_.key, degree); }

    VRng& rng_;
    const Piece& piece_;
    Role role_;
    std::int64_t track_;
    std::vector<RVNote>& notes_;
    Traits traits_;
    std::int64_t degree_ = 0;  ///< Where the part stands in its scale.
};

}  // namespace

void playPart(VRng& rng, const Piece& piece, Role role, std::int64_t track, std::vector<RVNote>& notes) {
    Player(rng, piece, role, track, notes).play();
}

}  // namespace rilvo::suites
