#include "engine/shaping/rule_solver.hpp"

#include <algorithm>

namespace rilvo {
namespace {

/// The sweeps repeat until a cycle changes nothing, but never more often than this.
constexpr int kMaxCycles = 16;
/// Bounds spread along chains of rules; this many passes over them, or fewer when one raises nothing.
constexpr int kMaxBoundSweeps = 4;

/// Sweeps that run against time carry a demand from the end of a line to its start; the others carry it forward.
class Solver {
public:
    Solver(std::span<Tick> offsets, const TimingRules& rules, IndexSpan order, const std::vector<bool>& held)
        : offsets_(offsets),
          rules_(rules),
          forward_(order),
          held_(held),
          bounds_(heldAtTheirOffsets(rules.floor)),
          highestFollowerBound_(rules.legato, bounds_),
          highestFollowerOffset_(rules.legato),
          lowestLeader_(rules.legato) {
        for (const std::size_t node : order) {
            if (!held_[node]) freeBackward_.push_back(node);
        }
        std::reverse(freeBackward_.begin(), freeBackward_.end());
        for (int sweep = 0; sweep < kMaxBoundSweeps; ++sweep) {
            if (!raiseBounds()) break;
        }
    }

    void cycle() {
        delayIntoLegato();
        advanceLegatoFollowers();
        advanceBeforeRepeats();
        delayRepeats();
    }

private:
    /// A held node can go no earlier than it is; a free one no earlier than its floor.
    std::vector<Tick> heldAtTheirOffsets(std::vector<Tick> bounds) const {
        for (std::size_t node = 0; node < bounds.size(); ++node) {
            if (held_[node]) bounds[node] = offsets_[node];
        }
        return bounds;
    }

    /// Spreads the floors and the held offsets along the rules. Tells whether any bound rose.
    bool raiseBounds() {
        bool rose = false;
        const auto raise = [&](std::size_t node, Tick bound) {
            if (bound <= bounds_[node]) return;
            rose = true;
            bounds_[node] = bound;
            highestFollowerBound_.bring(node, bound);
        };
        for (const std::size_t node : freeBackward_) raise(node, highestFollowerBound_.of(node));
        for (const std::size_t node : forward_) {
            for (const Repeat& repeat : rules_.repeats[node]) {
                if (!held_[repeat.node]) raise(repeat.node, bounds_[node] - repeat.gap);
            }
        }
        return rose;
    }

    /// Closes a legato gap by delaying the earlier note, as far as its repeats allow.
    void delayIntoLegato() {
        highestFollowerOffset_.reset(offsets_);
        for (const std::size_t node : freeBackward_) {
            Tick wanted = std::max(offsets_[node], highestFollowerOffset_.of(node));
            if (wanted == offsets_[node]) continue;
            wanted = std::max(offsets_[node], clearOfRepeats(node, wanted));
            wanted = std::max(wanted, highestFollowerBound_.of(node));
            offsets_[node] = wanted;
            highestFollowerOffset_.bring(node, wanted);
        }
    }

    /// A follower ahead of its leader comes back to it, or to its own bound. Each leader in time order would pull its
    /// followers back in turn; since a pull by the lower of two offsets leaves nothing for the other to do, each node
    /// takes instead the lowest pull of the leaders before it when its own turn comes to lead, and the rest at the end.
    void advanceLegatoFollowers() {
        lowestLeader_.clear();
        const auto pullBack = [&](std::size_t node) {
            if (held_[node] || lowestLeader_.of(node) >= offsets_[node]) return;
            offsets_[node] = std::max(lowestLeader_.of(node), bounds_[node]);
        };
        for (const std::size_t node : forward_) {
            pullBack(node);
            lowestLeader_.bring(node, offsets_[node]);
        }
        for (const std::size_t node : forward_) pullBack(node);
    }

    void advanceBeforeRepeats() {
        for (const std::size_t node : freeBackward_) {
            if (rules_.repeats[node].empty()) continue;
            offsets_[node] = std::max(clearOfRepeats(node, offsets_[node]), bounds_[node]);
        }
    }

    void delayRepeats() {
        for (const std::size_t node : forward_) {
            if (!held_[node]) offsets_[node] = std::max(offsets_[node], bounds_[node]);
            for (const Repeat& repeat : rules_.repeats[node]) {
                if (held_[repeat.node]) continue;
                offsets_[repeat.node] = std::max(offsets_[repeat.node], offsets_[node] - repeat.gap);
            }
        }
    }

    /// The latest offset up to `wanted` at which the node ends before its repeats begin.
    Tick clearOfRepeats(std::size_t node, Tick wanted) const {
        for (const Repeat& repeat : rules_.repeats[node]) wanted = std::min(wanted, offsets_[repeat.node] + repeat.gap);
        return wanted;
    }

    std::span<Tick> offsets_;
    const TimingRules& rules_;
    IndexSpan forward_;
    Indices freeBackward_;  ///< The nodes that may move, latest first.
    const std::vector<bool>& held_;
    std::vector<Tick> bounds_;  ///< How early each node can go. They rest on floors and held nodes, which never change.
    HighestFollower highestFollowerBound_;
    HighestFollower highestFollowerOffset_;  ///< Made anew for each sweep that needs it.
    LowestLeader lowestLeader_;
};

}  // namespace

void applyRules(std::span<Tick> offsets, const TimingRules& rules, IndexSpan order, const std::vector<bool>& held) {
    Solver solver(offsets, rules, order, held);
    std::vector<Tick> snapshot;
    for (int cycle = 0; cycle < kMaxCycles; ++cycle) {
        snapshot.assign(offsets.begin(), offsets.end());
        solver.cycle();
        if (std::equal(snapshot.begin(), snapshot.end(), offsets.begin())) break;
    }
}

}  // namespace rilvo
