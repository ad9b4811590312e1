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
        : offsets_(offsets), rules_(rules), forward_(order), held_(held), bounds_(rules.floor) {
        for (const std::size_t node : order) {
            if (held_[node]) {
                bounds_[node] = offsets_[node];
            } else {
                freeBackward_.push_back(node);
            }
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
    /// Spreads the floors and the held offsets along the rules. Tells whether any bound rose.
    bool raiseBounds() {
        bool rose = false;
        const auto raise = [&](std::size_t node, Tick bound) {
            rose = rose || bound > bounds_[node];
            bounds_[node] = std::max(bounds_[node], bound);
        };
        for (const std::size_t node : freeBackward_) {
            for (const std::size_t follower : rules_.legato[node]) raise(node, bounds_[follower]);
        }
        for (const std::size_t node : forward_) {
            for (const Repeat& repeat : rules_.repeats[node]) {
                if (!held_[repeat.node]) raise(repeat.node, bounds_[node] - repeat.gap);
            }
        }
        return rose;
    }

    /// Closes a legato gap by delaying the earlier note, as far as its repeats allow.
    void delayIntoLegato() {
        for (const std::size_t node : freeBackward_) {
            const IndexSpan followers = rules_.legato[node];
            Tick wanted = offsets_[node];
            for (const std::size_t follower : followers) wanted = std::max(wanted, offsets_[follower]);
            if (wanted == offsets_[node]) continue;
            wanted = std::max(offsets_[node], clearOfRepeats(node, wanted));
            for (const std::size_t follower : followers) wanted = std::max(wanted, bounds_[follower]);
            offsets_[node] = wanted;
        }
    }

    void advanceLegatoFollowers() {
        for (const std::size_t node : forward_) {
            for (const std::size_t follower : rules_.legato[node]) {
                if (held_[follower] || offsets_[node] >= offsets_[follower]) continue;
                offsets_[follower] = std::max(offsets_[node], bounds_[follower]);
            }
        }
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
