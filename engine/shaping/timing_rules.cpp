#include "engine/shaping/timing_rules.hpp"

#include <algorithm>
#include <tuple>
#include <utility>

namespace rilvo {
namespace {

/// A note's repeats are the later notes of its track and pitch that begin at or after its end, up to `widestGap` after
/// it. Notes that begin together are one node, so the first of them stands for all.
Lists<Repeat> findRepeats(std::span<const NodeNote> notes, std::size_t nodeCount, Tick widestGap) {
    const auto startOf = [&](std::size_t index) {
        return std::tuple{notes[index].track, notes[index].pitch, notes[index].start};
    };
    const Indices inTime = orderBy(notes.size(), startOf);
    // Past the notes that begin with the one at `place`: a few steps, or a search through a pile of them.
    const auto pastThoseWith = [&](Indices::const_iterator place) {
        const auto start = startOf(*place);
        const auto together = [&](std::size_t index) { return startOf(index) <= start; };
        constexpr int kSteps = 4;  ///< Most notes begin alone or with a few others; a search pays only for a pile.
        auto next = place + 1;
        for (int step = 0; step < kSteps && next != inTime.end() && together(*next); ++step) ++next;
        return next != inTime.end() && together(*next) ? std::partition_point(next, inTime.end(), together) : next;
    };

    std::vector<std::pair<std::size_t, Repeat>> links;
    for (auto place = inTime.begin(); place != inTime.end(); ++place) {
        const NodeNote& note = notes[*place];
        const std::tuple earliest{note.track, note.pitch, std::max(note.start + 1, note.end)};
        const std::tuple latest{note.track, note.pitch, note.end + widestGap};
        const auto tooEarly = [&](std::size_t index) { return startOf(index) < earliest; };
        auto later = place + 1;
        if (later != inTime.end() && tooEarly(*later)) later = std::partition_point(later, inTime.end(), tooEarly);
        for (; later != inTime.end() && startOf(*later) <= latest; later = pastThoseWith(later)) {
            const NodeNote& repeat = notes[*later];
            if (repeat.node != note.node) links.emplace_back(note.node, Repeat{repeat.node, repeat.start - note.end});
        }
    }
    return {nodeCount, links};
}

/// The nodes that begin at each junction, from the highest offset down, so that a leader finds those above its own
/// offset without looking at the rest. Settling only ever puts offsets to 0, which takes a node out of these lists and
/// into a count of its own.
class FollowersByOffset {
public:
    FollowersByOffset(const Legato& legato, std::span<const Tick> offsets)
        : legato_(legato), offsets_(offsets), first_(legato.junctionCount(), kNone), still_(legato.junctionCount()) {
        for (std::size_t junction = 0; junction < legato.junctionCount(); ++junction) {
            const std::size_t firstEntry = nodes_.size();
            for (const std::size_t node : legato.startersOf(junction)) {
                if (offsets[node] == 0) {
                    still_[junction].add(legato.pitchOf(node));
                } else {
                    nodes_.push_back(node);
                    next_.push_back(nodes_.size());
                }
            }
            if (nodes_.size() == firstEntry) continue;
            std::sort(nodes_.begin() + static_cast<std::ptrdiff_t>(firstEntry), nodes_.end(),
                      [&](std::size_t left, std::size_t right) {
                          return std::pair{-offsets[left], left} < std::pair{-offsets[right], right};
                      });
            first_[junction] = firstEntry;
            next_.back() = kNone;
        }
    }

    /// Lists the followers of `node` whose offsets are above its own and not 0, and tells whether any follower is above
    /// it, 0 included.
    bool listAbove(std::size_t node, Indices& offenders) {
        const Tick offset = offsets_[node];
        const std::int64_t pitch = legato_.pitchOf(node);
        bool above = false;
        for (const std::size_t junction : legato_.endsIn(node)) {
            above = above || (offset < 0 && still_[junction].holdsOtherThan(pitch));
            for (std::size_t* link = &first_[junction]; *link != kNone;) {
                const std::size_t follower = nodes_[*link];
                if (offsets_[follower] == 0) {
                    *link = next_[*link];  // reset since the lists were made
                    continue;
                }
                if (offsets_[follower] <= offset) break;
                if (legato_.pitchOf(follower) != pitch) {
                    offenders.push_back(follower);
                    above = true;
                }
                link = &next_[*link];
            }
        }
        return above;
    }

    /// `node`'s offset has been put to 0.
    void reset(std::size_t node) {
        for (const std::size_t junction : legato_.startsIn(node)) still_[junction].add(legato_.pitchOf(node));
    }

private:
    /// The nodes at a junction whose offsets are 0: enough to tell whether one is of another pitch than a given one.
    struct Still {
        std::size_t count = 0;
        std::int64_t firstPitch = 0;
        bool pitchesDiffer = false;

        void add(std::int64_t pitch) {
            pitchesDiffer = pitchesDiffer || (count > 0 && pitch != firstPitch);
            if (count++ == 0) firstPitch = pitch;
        }
        bool holdsOtherThan(std::int64_t pitch) const { return count > 0 && (pitchesDiffer || firstPitch != pitch); }
    };

    const Legato& legato_;
    std::span<const Tick> offsets_;
    Indices nodes_;  ///< Each junction's moving nodes, highest offset first, the junctions one after the other.
    Indices next_;   ///< For each entry of `nodes_`, the next one of its junction still to be looked at.
    Indices first_;  ///< For each junction, its first entry still to be looked at.
    std::vector<Still> still_;
};

}  // namespace

TimingRules findTimingRules(std::span<const NodeNote> notes, std::vector<Tick> floor, Tick largestOffset) {
    const std::size_t nodeCount = floor.size();
    return {.floor = std::move(floor),
            .legato = Legato(notes, nodeCount),
            .repeats = findRepeats(notes, nodeCount, 2 * largestOffset)};
}

bool violated(std::span<const Tick> offsets, const TimingRules& rules) {
    const HighestFollower highestFollower(rules.legato, offsets);
    for (std::size_t node = 0; node < offsets.size(); ++node) {
        if (offsets[node] < rules.floor[node] || offsets[node] < highestFollower.of(node)) return true;
        for (const Repeat& repeat : rules.repeats[node]) {
            if (offsets[node] - offsets[repeat.node] > repeat.gap) return true;
        }
    }
    return false;
}

// A node breaks a rule when its offset lies below its floor or below a follower's, or exceeds a repeat's by more than
// the gap between them; then it and the others of that rule are reset. A pass resets in the order of the nodes, and
// each node is judged by the offsets as the earlier ones of the pass left them.
std::vector<bool> rvSettle(std::span<Tick> offsets, const TimingRules& rules) {
    std::vector<bool> reset(offsets.size());
    FollowersByOffset followers(rules.legato, offsets);
    Indices offenders;
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t node = 0; node < offsets.size(); ++node) {
            offenders.clear();
            bool broken = followers.listAbove(node, offenders);
            for (const Repeat& repeat : rules.repeats[node]) {
                if (offsets[node] - offsets[repeat.node] <= repeat.gap) continue;
                offenders.push_back(repeat.node);
                broken = true;
            }
            if (broken || offsets[node] < rules.floor[node]) offenders.push_back(node);
            for (const std::size_t offender : offenders) {
                if (offsets[offender] == 0) continue;
                offsets[offender] = 0;
                reset[offender] = true;
                changed = true;
                followers.reset(offender);
            }
        }
    }
    return reset;
}

}  // namespace rilvo
