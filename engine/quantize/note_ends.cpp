#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/model/grouping.hpp"
#include "engine/model/time_base.hpp"
#include "engine/quantize/onset_quantizer.hpp"

namespace rilvo {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

/// No planned end comes sooner than this after its start, so that a note cut short still sounds; in `starts` mode a
/// note played shorter keeps its played length instead.
constexpr double kShortestMs = 10.0;

/// An onset within this share of a note's duration from its played end, and within these limits, is where it ends.
constexpr double kLegatoShare = 0.2;
constexpr double kLeastLegatoMs = 40.0;
constexpr double kMostLegatoMs = 80.0;

/// An onset more than an octave away is probably another voice's, and counts as this much further off.
constexpr double kOctave = 12.0;
constexpr double kOtherVoiceFactor = 1.5;

/// A longer overlap with the next onset was meant.
constexpr double kMeantOverlapMs = 8.0;

/// The step that a duration is rounded to on a straight grid and on a triplet grid.
constexpr Tick kSixteenthTicks = rvPPQ / 4;
constexpr Tick kSixteenthTripletTicks = rvPPQ / 6;

/// Within these many ticks below or above halfway between two steps, a duration could be meant either way.
constexpr Tick kUnclearBelowHalfway = 3;
constexpr Tick kUnclearAboveHalfway = 2;

/// A duration is rounded only when that is clear: not within a few ticks of halfway, and not from under three quarters
/// of a step, which is staccato.
double roundedDuration(double duration, std::string_view grid) {
    const Tick stepTicks = grid.find('T') == std::string_view::npos ? kSixteenthTicks : kSixteenthTripletTicks;
    const double step = toBeats(stepTicks);
    const Tick ticks = truncToInt(roundHalfUp(duration * rvPPQ));
    const Tick beyondHalfway = ticks % stepTicks - stepTicks / 2;
    const bool unclear = -kUnclearBelowHalfway < beyondHalfway && beyondHalfway < kUnclearAboveHalfway;
    if (ticks < 3 * stepTicks / 4 || unclear) return duration;
    const Tick steps = ticks / stepTicks + (beyondHalfway > 0 ? 1 : 0);
    return step * static_cast<double>(steps);
}

/// Semitones up from one pitch to another, in doubles as the legato search counts them.
double interval(std::int64_t from, std::int64_t to) {
    return static_cast<double>(to) - static_cast<double>(from);
}

/// A pile of notes played at one time that all move to one start, graces aside. Whichever of them a note joins, it
/// ends at that start, so the pile is one candidate: at the distance of its played start from the note's played end,
/// or half as much again when none of its keys lies within an octave of the note's.
struct Pile {
    std::size_t first;               ///< The place of the first of them that is no grace, which stands for all.
    std::vector<std::int64_t> keys;  ///< Ascending.

    /// Within an octave as the legato search measures it.
    bool holdsKeyNear(std::int64_t pitch) const {
        const auto lowest = std::partition_point(keys.begin(), keys.end(),
                                                 [&](std::int64_t key) { return interval(pitch, key) < -kOctave; });
        return lowest != keys.end() && interval(pitch, *lowest) <= kOctave;
    }
};

class EndPlanner {
public:
    EndPlanner(std::span<const RVCoreNote> notes, std::span<const RVCoreInfo> info, double tempo)
        : notes_(notes), info_(info), tempo_(tempo), nextOfPitch_(notes.size(), kNone) {
        const auto hasStart = [&](std::size_t note) { return !std::isnan(notes[note].s) && !std::isnan(info[note].s); };
        byPlayedStart_ = orderBy(indicesWhere(notes.size(), hasStart), [&](std::size_t note) { return notes[note].s; });
        findRuns();
        const Indices byPitch = orderBy(byPlayedStart_, [&](std::size_t note) {
            return std::tuple{notes[note].p, info[note].s, notes[note].s};
        });
        for (std::size_t later = 1; later < byPitch.size(); ++later) {
            const std::size_t note = byPitch[later - 1];
            const std::size_t next = byPitch[later];
            if (notes[next].p == notes[note].p && info[next].s > info[note].s + kSameTime) nextOfPitch_[note] = next;
        }
    }

    /// Cut short only where the move, not the player, would make it run into the next note of its pitch.
    double keptEnd(std::size_t note) const {
        const std::size_t next = nextOfPitch_[note];
        double end = duration(note) + info_[note].s;
        if (next != kNone && notes_[note].e <= notes_[next].s + kSameTime) end = std::min(end, info_[next].s);
        return std::max(end, std::min(duration(note), beats(kShortestMs)) + info_[note].s);
    }

    double plannedEnd(std::size_t note, RVOptions options) const {
        const double start = info_[note].s;
        double end = duration(note) + start;
        if (info_[note].grace) return end;
        const std::size_t partner = legatoPartner(note);
        if (partner == kNone) {
            end = start + roundedDuration(duration(note), info_[note].grid);
        } else if (!options.legatoKeep || notes_[note].e - notes_[partner].s <= beats(kMeantOverlapMs)) {
            end = info_[partner].s;
        }
        if (nextOfPitch_[note] != kNone) end = std::min(end, info_[nextOfPitch_[note]].s);
        return std::max(end, beats(kShortestMs) + start);
    }

private:
    double beats(double ms) const { return tempo_ * ms / kMsPerMinute; }
    double duration(std::size_t note) const { return notes_[note].e - notes_[note].s; }

    /// The later onset nearest to the note's played end, if one is near enough.
    std::size_t legatoPartner(std::size_t note) const {
        const double end = notes_[note].e;
        const double tolerance =
            std::max(std::min(beats(kMostLegatoMs), kLegatoShare * duration(note)), beats(kLeastLegatoMs));
        std::size_t partner = kNone;
        double nearest = kInfinity;
        // Of two candidates at one distance the earlier stays.
        const auto offer = [&](std::size_t other, bool otherVoice) {
            const double distance = std::abs(notes_[other].s - end) * (otherVoice ? kOtherVoiceFactor : 1.0);
            if (distance >= nearest) return;
            nearest = distance;
            partner = other;
        };
        const auto firstPlace =
            std::partition_point(byPlayedStart_.begin(), byPlayedStart_.end(),
                                 [&](std::size_t index) { return notes_[index].s < end - tolerance; });
        if (firstPlace == byPlayedStart_.end()) return kNone;
        for (auto run = runs_.begin() + static_cast<std::ptrdiff_t>(runAt_[firstPlace - byPlayedStart_.begin()]);
             run != runs_.end() && run->start <= end + tolerance; ++run) {
            if (run->latestSnapped <= info_[note].s + kSameTime) continue;  // none of them starts after the note
            if (run->pile != kNone) {
                const Pile& pile = piles_[run->pile];
                offer(byPlayedStart_[pile.first], !pile.holdsKeyNear(notes_[note].p));
                continue;
            }
            for (std::size_t place = run->first; place < run->end; ++place) {
                const std::size_t other = byPlayedStart_[place];
                if (info_[other].grace || info_[other].s <= info_[note].s + kSameTime) continue;
                offer(other, std::abs(interval(notes_[note].p, notes_[other].p)) > kOctave);
            }
        }
        return nearest <= tolerance ? partner : kNone;
    }

    /// The notes played at one time: the places from `first` up to `end` in `byPlayedStart_`.
    struct Run {
        double start;  ///< Where they were played.
        std::size_t first;
        std::size_t end;
        double latestSnapped;      ///< Of those that are no grace; minus infinity when all are.
        std::size_t pile = kNone;  ///< In `piles_`, when they are one.
    };

    /// So many notes played at one time are searched as a pile, if they all move to one start.
    static constexpr std::size_t kLeastPile = 32;

    void findRuns() {
        runAt_.resize(byPlayedStart_.size());
        for (std::size_t first = 0, end = 0; first < byPlayedStart_.size(); first = end) {
            const double start = notes_[byPlayedStart_[first]].s;
            Run run{.start = start, .first = first, .end = first, .latestSnapped = -kInfinity};
            double earliestSnapped = kInfinity;
            std::size_t candidates = 0;  // that are no grace
            for (end = first; end < byPlayedStart_.size() && notes_[byPlayedStart_[end]].s == start; ++end) {
                const std::size_t note = byPlayedStart_[end];
                runAt_[end] = runs_.size();
                if (info_[note].grace) continue;
                run.latestSnapped = std::max(run.latestSnapped, info_[note].s);
                earliestSnapped = std::min(earliestSnapped, info_[note].s);
                ++candidates;
            }
            run.end = end;
            if (candidates >= kLeastPile && earliestSnapped == run.latestSnapped) {
                run.pile = piles_.size();
                piles_.push_back(pileOf(run));
            }
            runs_.push_back(run);
        }
    }

    Pile pileOf(const Run& run) const {
        Pile pile{.first = kNone};
        for (std::size_t place = run.first; place < run.end; ++place) {
            const std::size_t note = byPlayedStart_[place];
            if (info_[note].grace) continue;
            pile.first = std::min(pile.first, place);
            pile.keys.push_back(notes_[note].p);
        }
        std::sort(pile.keys.begin(), pile.keys.end());
        return pile;
    }

    std::span<const RVCoreNote> notes_;
    std::span<const RVCoreInfo> info_;
    double tempo_;
    Indices byPlayedStart_;
    std::vector<Run> runs_;  ///< In time.
    Indices runAt_;          ///< For each place of `byPlayedStart_`.
    std::vector<Pile> piles_;
    Indices nextOfPitch_;  ///< None also when that note now starts together with this one.
};

}  // namespace

std::vector<double> rvPlanEnds(std::span<const RVCoreNote> notes, std::span<const RVCoreInfo> info, double tempo,
                               RVMode mode, RVOptions options) {
    const EndPlanner planner(notes, info, tempo);
    return mapped(allIndices(notes.size()), [&](std::size_t note) {
        if (!notes[note].sel) return notes[note].e;
        return mode == RVMode::full ? planner.plannedEnd(note, options) : planner.keptEnd(note);
    });
}

}  // namespace rilvo
