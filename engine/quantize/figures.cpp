#include "engine/quantize/figures.hpp"

#include <algorithm>
#include <cstdlib>
#include <span>

#include "engine/quantize/params.hpp"

namespace rilvo::quantize {
namespace {

/// How far an ornament's entry and exit may lie from it, beats.
constexpr double kOrnamentReach = kParams.orn_beats * kParams.orn_entry;

/// The head after the run of fast, even, unpinned notes that begins at `first`.
std::size_t endOfEvenRun(const Onsets& onsets, std::size_t first) {
    double shortest = kParams.orn_beats + kSameTime;
    double longest = 0.0;
    std::size_t end = first + 1;
    for (; end < onsets.heads.size() && !onsets.hardPinned(onsets.heads[end]); ++end) {
        const double gap = onsets.heads[end].start - onsets.heads[end - 1].start;
        if (gap <= onsets.chordSpread + kSameTime || gap > kParams.orn_beats + kSameTime) break;
        shortest = std::min(shortest, gap);
        longest = std::max(longest, gap);
        if (kParams.orn_reg * shortest + kSameTime < longest) break;
    }
    return end;
}

/// A pinned note right next to a run is its entry or exit; otherwise the run's own outer note is.
bool adjoins(const Onsets& onsets, std::size_t neighbour, std::size_t outer) {
    const double distance = std::abs(onsets.heads[neighbour].start - onsets.heads[outer].start);
    return onsets.hardPinned(onsets.heads[neighbour]) && distance > 0 && distance <= kOrnamentReach + kSameTime;
}

GridRange positionsBetween(double earliest, double latest) {
    return {ceilToInt(earliest * kBeat), floorToInt(latest * kBeat)};
}

void markOrnaments(const Onsets& onsets, std::span<Figure> figures) {
    const std::vector<Head>& heads = onsets.heads;
    for (std::size_t first = 0; first < heads.size(); ++first) {
        if (onsets.hardPinned(heads[first])) continue;
        const std::size_t end = endOfEvenRun(onsets, first);
        const std::size_t entry = first > 0 && adjoins(onsets, first - 1, first) ? first - 1 : first;
        const std::size_t exit = end < heads.size() && adjoins(onsets, end, end - 1) ? end : end - 1;
        if (exit - entry + 1 < kParams.orn_min) continue;

        for (std::size_t inner = entry + 1; inner < exit; ++inner) figures[inner] = {.main = exit, .ornament = true};
        const double runStart = heads[entry + 1].start;
        const double runEnd = heads[exit - 1].start;
        figures[entry].bounds = positionsBetween(runStart - kOrnamentReach, runStart - kGraceClearance);
        figures[exit].bounds = positionsBetween(runEnd + kGraceClearance, runEnd + kOrnamentReach);
        first = end - 1;
    }
}

class GraceFinder {
public:
    GraceFinder(const Onsets& onsets, std::span<const Figure> figures)
        : onsets_(onsets),
          heads_(onsets.heads),
          figures_(figures),
          reach_(std::min(kParams.gr_gap_beats, kParams.gr_gap * onsets.mb)) {}

    /// The head that `grace` leads into, the nearest in pitch of those that could be; none if it is no grace note.
    std::size_t successorOf(std::size_t grace) const {
        const Head& head = heads_[grace];
        const bool nearOrnament = figures_[grace].ornament || figures_[grace].bounds != GridRange{};
        if (head.pin || nearOrnament || head.duration() > onsets_.upTo(kParams.gr_dur)) return kNone;
        std::size_t nearest = kNone;
        for (std::size_t next = grace + 1; next < heads_.size() && gap(grace, next) <= reach_ + kSameTime; ++next) {
            if (!couldLeadInto(grace, next)) continue;
            if (nearest == kNone || interval(grace, next) < interval(grace, nearest)) nearest = next;
        }
        return nearest;
    }

private:
    double gap(std::size_t earlier, std::size_t later) const { return heads_[later].start - heads_[earlier].start; }
    std::int64_t interval(std::size_t from, std::size_t to) const {
        return std::abs(heads_[to].pitch - heads_[from].pitch);
    }

    bool couldLeadInto(std::size_t grace, std::size_t next) const {
        if (gap(grace, next) <= onsets_.chordSpread + kSameTime || interval(grace, next) > kParams.gr_pitch)
            return false;
        if (heads_[grace].end > heads_[next].start + kParams.gr_ov * onsets_.mb + kSameTime) return false;
        // A leap onto a note that may move is more often a spread chord, unless the two stand alone.
        if (interval(grace, next) > kParams.gr_step && heads_[next].movable() && !standAlone(grace, next)) return false;

        const Figure& figure = figures_[next];
        if (figure.isMain()) return heads_[next].duration() >= kParams.gr_ratio * heads_[grace].duration() - kSameTime;
        return figure.isGrace() && figure.chainDepth < kParams.gr_chain &&
               interval(grace, next) <= kParams.gr_chain_pitch &&
               gap(grace, figure.main) <= kParams.gr_chain_gap * reach_ + kSameTime;
    }

    bool standAlone(std::size_t grace, std::size_t next) const {
        const double chord = onsets_.widestChord + kSameTime;
        return next == grace + 1 && (grace == 0 || gap(grace - 1, grace) > chord) &&
               (next + 1 == heads_.size() || gap(next, next + 1) > chord);
    }

    const Onsets& onsets_;
    std::span<const Head> heads_;
    std::span<const Figure> figures_;
    double reach_;  ///< The longest gap to the next note, beats.
};

/// Latest first, so that it is known of every later head whether it is a grace note itself.
void markGraces(const Onsets& onsets, std::span<Figure> figures) {
    const GraceFinder finder(onsets, figures);
    for (std::size_t grace = figures.size(); grace-- > 0;) {
        const std::size_t next = finder.successorOf(grace);
        if (next == kNone) continue;
        const Figure& successor = figures[next];
        figures[grace] =
            successor.isMain()
                ? Figure{.main = next, .chainDepth = 1}
                : Figure{.main = successor.main, .chainNext = next, .chainDepth = successor.chainDepth + 1};
    }
}

}  // namespace

std::vector<Figure> findFigures(const Onsets& onsets) {
    std::vector<Figure> figures(onsets.heads.size());
    markOrnaments(onsets, figures);
    markGraces(onsets, figures);
    return figures;
}

}  // namespace rilvo::quantize
