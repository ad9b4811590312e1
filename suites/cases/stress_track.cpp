/*
 * Turns random draws into one track of uneven playing. A player draws its traits once, then lays
 * rhythm cells end to end on an exact grid; each sounding duration becomes an event of one or more
 * notes, mostly moved off that grid and sometimes ornamented, and a bass line may follow at the
 * end. All parts share the caller's generator, so adding, dropping or reordering a draw changes
 * what comes after it. Notes are appended as they are made, not in the order of their starts.
 */
#include "suites/cases/stress_track.hpp"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <span>

#include "engine/model/arithmetic.hpp"
#include "engine/model/grouping.hpp"

namespace rilvo::suites {
namespace {

using veltrain::VRng;
using Pitches = std::vector<std::int64_t>;

/// A rhythm in ticks; a negative duration is a rest.
using Cell = std::initializer_list<Tick>;

// With rests counted by their absolute value, each cell of either table adds up to 480 or 960
// ticks, as {-120, 120, 240} does to 480. So straight and triplet cells can follow one another,
// and each begins a multiple of 480 ticks after the origin.
constexpr Cell cellsS[] = {
    {480},       {240, 240}, {240, 240}, {120, 120, 120, 120}, {360, 120}, {240, 120, 120},       {120, 120, 240},
    {-240, 240}, {960},      {720, 240}, {60, 60, 120, 240},   {120, 360}, {60, 60, 60, 60, 240}, {-120, 120, 240}};
constexpr Cell cellsT[] = {{160, 160, 160}, {320, 160},      {160, 160, 160},  {80, 80, 80, 80, 80, 80},
                           {160, 320},      {320, 320, 320}, {-160, 160, 160}, {80, 80, 160, 160}};

enum class Style { straight, triplet, mixed };
enum class Texture { mono, chords, bass, drums, roll };

constexpr Style kStyles[] = {Style::straight, Style::straight, Style::triplet, Style::mixed, Style::mixed};
constexpr double kSpreads[] = {0, 2, 5, 9, 14, 22};
constexpr double kBiases[] = {0, 0, -8, -20, -35, 10, 30};
constexpr Texture kTextures[] = {Texture::mono, Texture::mono,  Texture::chords,
                                 Texture::bass, Texture::drums, Texture::roll};
constexpr double kArticulations[] = {0.2, 0.5, 0.8, 0.98, 1.1};

constexpr std::int64_t kLinePitch = 48;
constexpr std::int64_t kChordPitches[] = {36, 43, 48, 52, 55};
constexpr std::int64_t kDrumPitches[] = {36, 38, 42, 42, 46};
constexpr Tick kDrumLengths[] = {1, 5, 10, 20, 40};
constexpr std::int64_t kGraceIntervals[] = {-1, -2, 1, 2, 0, -12, 4};
constexpr std::int64_t kSecondGraceIntervals[] = {-1, 1, 0};
constexpr Tick kBassLengths[] = {400, 860, 900, 960};

/// An event shorter than this has no room for a roll or a trill.
constexpr Tick kRoomForFigure = rvPPQ / 2;
/// Standard deviation of a note's length, ticks.
constexpr double kLengthSpread = 6.0;

struct Traits {
    Style style;
    double spread;  ///< Standard deviation of an onset, ticks.
    double bias;    ///< Mean distance of an onset from the grid, ticks.
    Texture texture;
    double articulation;  ///< The share of its duration that a note sounds.
    bool tight;           ///< Most events lie exactly on the grid.
};

Traits drawTraits(VRng& rng) {
    Traits traits{};
    traits.style = rng.pick(kStyles);
    traits.spread = rng.pick(kSpreads);
    traits.bias = rng.pick(kBiases);
    traits.texture = rng.pick(kTextures);
    traits.articulation = rng.pick(kArticulations);
    traits.tight = rng.chance(0.25);
    return traits;
}

// Holds references to the generator and the note list, so both must outlive it. The constructor
// already draws the traits, even for a track with no beats.
class Player {
public:
    Player(VRng& rng, std::int64_t track, std::vector<RVNote>& notes)
        : rng_(rng), traits_(drawTraits(rng)), track_(track), notes_(notes) {}

    // The last cell may cross `end`: with 480 ticks left, {720, 240} plays its first event in full
    // and drops the second, because the cursor has passed the end. Only places on the grid are
    // tested, so notes may sound beyond it.
    void play(Tick origin, Tick end) {
        for (Tick cursor = origin; cursor < end;) {
            for (const Tick duration : drawCell()) {
                if (duration > 0 && cursor < end) playEvent(cursor, duration);
                cursor += std::abs(duration);
            }
        }
        if (traits_.texture == Texture::bass) playBassLine(origin, end);
    }

private:
    Cell drawCell() {
        const bool straight = traits_.style == Style::mixed ? rng_.chance(0.6) : traits_.style == Style::straight;
        return straight ? rng_.pick(cellsS) : rng_.pick(cellsT);
    }

    void playEvent(Tick written, Tick duration) {
        // Only tight players spend a draw here, and an exact event skips the draw of a deviation
        // too.
        const bool exact = traits_.tight && rng_.chance(0.6);
        const Tick start = exact ? written : written + drawDeviation(traits_.bias);
        const Pitches pitches = drawPitches(duration);
        playTogether(pitches, start, duration, exact);

        // One draw decides for both ornaments: at 0.08 a long event gets a trill and a short one
        // stays plain.
        const double ornament = rng_.unit();
        if (ornament < 0.07) {
            playGraceNotes(start, pitches.back());
        } else if (ornament < 0.1 && duration >= kRoomForFigure) {
            playTrill(start, pitches.back());
        }
        ++eventCount_;
    }

    /// The harmony climbs by fourths within two octaves, each track a fifth above the one before.
    Pitches drawPitches(Tick duration) {
        // Event 5 of track 1 gives (25 + 7) % 24 = 8, so a line plays 56 and a chord of three
        // plays 44, 51 and 56. Rests do not count as events.
        const std::int64_t transposition = (5 * eventCount_ + 7 * track_) % 24;
        const auto chordOf = [&](std::int64_t size) {
            return mapped(std::span(kChordPitches).first(size), [&](auto pitch) { return pitch + transposition; });
        };
        if (traits_.texture == Texture::chords) return chordOf(rng_.between(2, 4));
        if (traits_.texture == Texture::drums) return {rng_.pick(kDrumPitches)};
        const bool rolled = traits_.texture == Texture::roll && duration >= kRoomForFigure && rng_.chance(0.5);
        if (rolled) return chordOf(rng_.between(3, 5));
        return {kLinePitch + transposition};
    }

    void playTogether(const Pitches& pitches, Tick start, Tick duration, bool exact) {
        const bool rolled = traits_.texture == Texture::roll && pitches.size() > 1;
        for (std::int64_t voice = 0; voice < std::ssize(pitches); ++voice) {
            Tick pos = start;
            if (rolled) {
                // Each voice draws its own gap, so the voices need not sound in order: voice 1 may
                // come 40 ticks late and voice 2 only 2 * 15 = 30. Voice 0 stays at the start but
                // spends a draw as well.
                pos += voice * rng_.between(15, 45);
            } else if (voice > 0 && !exact) {
                pos += rng_.between(0, 9);
            }
            const Tick len = drawLength(duration, exact);
            strike(pos, len, pitches[voice]);
        }
    }

    /// A drum hit spends the draws of a held note before it takes a length of its own.
    Tick drawLength(Tick duration, bool exact) {
        double held = traits_.articulation * duration;
        if (!exact) held += rng_.gauss() * kLengthSpread;
        // A short note can lose its whole length: 60 ticks at 0.2 are 12, and a deviation of -12
        // leaves 0, which is raised to 1.
        return traits_.texture == Texture::drums ? rng_.pick(kDrumLengths) : std::max<Tick>(1, roundToInt(held));
    }

    void playGraceNotes(Tick mainStart, std::int64_t mainPitch) {
        // Grace notes are laid backwards from the main note: from 1000, gaps of 40 and 20 give 960
        // and 940. Each draw has a statement of its own, since C++ leaves the order open among the
        // arguments of one call.
        const Tick pos = mainStart - rng_.between(15, 70);
        const std::int64_t pitch = mainPitch + rng_.pick(kGraceIntervals);
        const Tick len = rng_.between(5, 40);
        strike(pos, len, pitch);
        if (!rng_.chance(0.4)) return;
        const Tick earlierPos = pos - rng_.between(12, 30);
        const Tick earlierLen = rng_.between(5, 25);
        const std::int64_t earlierPitch = pitch + rng_.pick(kSecondGraceIntervals);
        strike(earlierPos, earlierLen, earlierPitch);
    }

    void playTrill(Tick mainStart, std::int64_t mainPitch) {
        const Tick step = rng_.between(18, 45);
        const std::int64_t count = rng_.between(5, 13);
        // The main note stands for stroke 0, so strokes count from 1 and odd ones take the upper
        // pitch. Each is placed from the main start, so the jitter does not add up: with a step of
        // 20, stroke 3 lies 58 to 62 ticks after it.
        for (std::int64_t stroke = 1; stroke <= count; ++stroke) {
            const Tick pos = mainStart + stroke * step + rng_.between(-2, 2);
            const Tick len = step - rng_.between(0, 6);
            strike(pos, len, stroke % 2 == 1 ? mainPitch + 2 : mainPitch);
        }
    }

    /// Half notes, a little behind the line.
    void playBassLine(Tick origin, Tick end) {
        constexpr Tick kHalfNote = 2 * rvPPQ;
        constexpr double kLag = 3.0;
        for (std::int64_t half = 0; origin + half * kHalfNote < end; ++half) {
            const Tick pos = origin + half * kHalfNote + drawDeviation(traits_.bias + kLag);
            const Tick len = rng_.pick(kBassLengths);
            // The remainder applies to 2 * half, so the pitches run 36, 38, 40, 37, 39 and then
            // repeat.
            strike(pos, len, kChordPitches[0] + 2 * half % 5);
        }
    }

    // A spread of 0 still spends a draw, so it leaves the later draws in place.
    Tick drawDeviation(double bias) { return roundToInt(rng_.gauss() * traits_.spread + bias); }

    /// The velocity is the last draw of every note.
    void strike(Tick pos, Tick len, std::int64_t pitch) {
        const std::int64_t vel = rng_.between(kMinVelocity, kMaxVelocity);
        notes_.push_back({.pos = pos, .len = len, .pitch = pitch, .vel = vel, .sel = true, .track = track_});
    }

    VRng& rng_;
    Traits traits_;
    std::int64_t track_;
    std::vector<RVNote>& notes_;
    std::int64_t eventCount_ = 0;
};

}  // namespace

void stressTrack(VRng& rng, const TrackPlace& place, std::vector<RVNote>& notes) {
    Player(rng, place.track, notes).play(place.origin, place.origin + place.beats * rvPPQ);
}

}  // namespace rilvo::suites
