#include "engine/quantize/grace_placement.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/quantize/params.hpp"

namespace rilvo::quantize {
namespace {

/// Notes of the same pitch are looked for within this many beats.
constexpr double kSamePitchReach = 1.0;

struct Spot {
    double start;
    bool pushed;  ///< Put onto another note's start, where the rest of its chain must follow.
};

/// Indices here are heads.
class GracePlacer {
public:
    GracePlacer(std::span<const RVCoreNote> notes, const Ctx& ctx, std::span<RVCoreInfo> answers)
        : notes_(notes),
          onsets_(ctx.onsets),
          heads_(ctx.onsets.heads),
          figures_(ctx.chords.figures),
          answers_(answers),
          pushed_(heads_.size()) {
        double latest = -std::numeric_limits<double>::infinity();
        latestBefore_.reserve(heads_.size());
        for (std::size_t head = 0; head < heads_.size(); ++head) {
            latestBefore_.push_back(latest);
            if (!answer(head).grace) latest = std::max(latest, answer(head).s);
        }
    }

    bool moves(std::size_t head) const { return answer(head).grace && played(head).sel && figures_[head].isGrace(); }

    /// The later notes of its chain must have been placed.
    void place(std::size_t grace) {
        const std::size_t next = figures_[grace].chainNext;
        Spot spot =
            next != kNone && pushed_[next] ? Spot{.start = answer(next).s, .pushed = true} : spotBeforeMain(grace);
        if (spot.start < 0 && onsets_.fromSongStart) spot.start = 0;
        spot = ontoMainOfSamePitch(grace, spot);
        if (!withinReach(grace, spot.start)) return;
        answer(grace).s = spot.start;
        pushed_[grace] = spot.pushed;
    }

    /// Two grace notes of one pitch that end up almost together are made to coincide.
    void joinRepeats(std::size_t grace) {
        for (std::size_t other = grace; other-- > 0 && playedNearby(grace, other);) {
            const bool repeats = answer(other).grace && collides(grace, answer(grace).s, other);
            if (repeats && withinReach(grace, answer(other).s)) answer(grace).s = answer(other).s;
        }
    }

private:
    const RVCoreNote& played(std::size_t head) const { return notes_[heads_[head].note]; }
    RVCoreInfo& answer(std::size_t head) const { return answers_[heads_[head].note]; }

    bool withinReach(std::size_t grace, double start) const {
        return std::abs(start - played(grace).s) <= kMaxMoveMs * onsets_.mb;
    }
    bool playedNearby(std::size_t grace, std::size_t other) const {
        return std::abs(heads_[grace].start - heads_[other].start) <= kSamePitchReach;
    }
    bool collides(std::size_t grace, double start, std::size_t other) const {
        return heads_[other].pitch == heads_[grace].pitch && std::abs(answer(other).s - start) <= onsets_.chordSpread;
    }

    /// The latest start that keeps a grace note ahead of its main note and of all that was played between the two.
    Spot latestSpot(std::size_t grace) const {
        const std::size_t main = figures_[grace].main;
        Spot latest{.start = answer(main).s - kGraceClearance, .pushed = false};
        for (std::size_t later = grace + 1; later < heads_.size() && heads_[later].start <= heads_[main].start;
             ++later) {
            const RVCoreInfo& other = answer(later);
            if (other.s >= latest.start || (other.grace && !played(later).sel)) continue;
            latest = {.start = other.s, .pushed = latest.pushed || !other.grace};
        }
        return latest;
    }

    /// At its played distance from the main note, as far as the notes around it leave room.
    Spot spotBeforeMain(std::size_t grace) {
        const std::size_t main = figures_[grace].main;
        const bool mainStays = answer(main).s == played(main).s;
        const double wanted = mainStays ? played(grace).s : answer(main).s - (heads_[main].start - heads_[grace].start);
        const Spot latest = latestSpot(grace);
        const double earliest = latestBefore_[grace];
        if (earliest > wanted && earliest <= latest.start) return {.start = earliest, .pushed = true};
        if (earliest > wanted && heads_[grace].pitch != heads_[main].pitch) {
            // No room at all: it becomes a note of the main note's chord.
            answer(grace).grid = answer(main).grid;
            return {.start = answer(main).s, .pushed = true};
        }
        return latest.start < wanted ? latest : Spot{.start = wanted, .pushed = false};
    }

    /// A key cannot be struck twice in a few milliseconds.
    Spot ontoMainOfSamePitch(std::size_t grace, Spot spot) const {
        const auto yieldTo = [&](std::size_t other) {
            if (!answer(other).grace && collides(grace, spot.start, other)) spot = {answer(other).s, true};
        };
        for (std::size_t other = grace; other-- > 0 && playedNearby(grace, other);) yieldTo(other);
        for (std::size_t other = grace + 1; other < heads_.size() && playedNearby(grace, other); ++other)
            yieldTo(other);
        return spot;
    }

    std::span<const RVCoreNote> notes_;
    const Onsets& onsets_;
    std::span<const Head> heads_;
    std::span<const Figure> figures_;
    std::span<RVCoreInfo> answers_;
    std::vector<double> latestBefore_;  ///< The latest new start of the earlier heads that are no grace notes.
    std::vector<bool> pushed_;
};

void moveDoublesAlong(std::span<const RVCoreNote> notes, const Onsets& onsets, std::span<RVCoreInfo> answers) {
    for (std::size_t index = 0; index < notes.size(); ++index) {
        const NoteLink& link = onsets.links[index];
        if (!answers[index].grace || !notes[index].sel || link.pin) continue;
        const std::size_t headNote = onsets.heads[link.head].note;
        if (notes[headNote].sel) answers[index].s = answers[headNote].s;
    }
}

}  // namespace

void placeGraces(std::span<const RVCoreNote> notes, const Ctx& ctx, std::span<RVCoreInfo> answers) {
    GracePlacer placer(notes, ctx, answers);
    const Indices graces = indicesWhere(ctx.onsets.heads.size(), [&](std::size_t head) { return placer.moves(head); });
    for (std::size_t later = graces.size(); later-- > 0;) placer.place(graces[later]);
    for (const std::size_t grace : graces) placer.joinRepeats(grace);
    moveDoublesAlong(notes, ctx.onsets, answers);
}

}  // namespace rilvo::quantize
