#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <tuple>

#include "engine/model/grouping.hpp"
#include "engine/model/time_base.hpp"
#include "engine/quantize/onset_quantizer.hpp"

namespace rilvo {
namespace {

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

class EndPlanner {
public:
    EndPlanner(std::span<const RVCoreNote> notes, std::span<const RVCoreInfo> info, double tempo)
        : notes_(notes), info_(info), tempo_(tempo), nextOfPitch_(notes.size(), kNone) {
        const auto hasStart = [&](std::size_t note) { return !std::isnan(notes[note].s) && !std::isnan(info[note].s); };
        byPlayedStart_ = orderBy(indicesWhere(notes.size(), hasStart), [&](std::size_t note) { return notes[note].s; });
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
        double nearest = std::numeric_limits<double>::infinity();
        auto other = std::partition_point(byPlayedStart_.begin(), byPlayedStart_.end(),
                                          [&](std::size_t index) { return notes_[index].s < end - tolerance; });
        for (; other != byPlayedStart_.end() && notes_[*other].s <= end + tolerance; ++other) {
            if (info_[*other].grace || info_[*other].s <= info_[note].s + kSameTime) continue;
            const double interval =
                std::abs(static_cast<double>(notes_[*other].p) - static_cast<double>(notes_[note].p));
            const double distance = std::abs(notes_[*other].s - end) * (interval > kOctave ? kOtherVoiceFactor : 1.0);
            if (distance >= nearest) continue;
            nearest = distance;
            partner = *other;
        }
        return nearest <= tolerance ? partner : kNone;
    }

    std::span<const RVCoreNote> notes_;
    std::span<const RVCoreInfo> info_;
    double tempo_;
    Indices byPlayedStart_;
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
