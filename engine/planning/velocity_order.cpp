#include "engine/planning/velocity_order.hpp"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "engine/model/note.hpp"
#include "engine/planning/look_alikes.hpp"

namespace rilvo::planning {
namespace {

/// The look-alike of a class whose velocity is `change` away, or `kNone`.
std::size_t findLookAlike(std::span<const Class> classes, std::size_t index, std::int64_t change) {
    const Class& own = classes[index];
    std::size_t first = index;
    while (first > 0 && classes[first - 1].comp == own.comp) --first;
    for (std::size_t other = first; other < classes.size() && classes[other].comp == own.comp; ++other) {
        if (classes[other].vel == own.vel + change) return other;
    }
    return kNone;
}

/// The changes of the classes at one granularity, less those that would wait forever.
class Changes {
public:
    Changes(std::span<const Class> classes, std::int64_t granularity)
        : amounts_(mapped(classes, [&](const Class& each) { return coarsened(each.wanted, granularity); })),
          successors_(classes.size(), kNone) {
        for (std::size_t index = 0; index < classes.size(); ++index) {
            if (amounts_[index] != 0) successors_[index] = findLookAlike(classes, index, amounts_[index]);
        }
        breakDeadlocks();
    }

    std::int64_t of(std::size_t index) const { return amounts_[index]; }

    /// The class that must change in an earlier step than this one, or `kNone`. Equal changes can share a step.
    std::size_t blockerOf(std::size_t index) const {
        std::size_t blocker = awaitedBy(index);
        while (blocker != kNone && amounts_[blocker] == amounts_[index]) blocker = awaitedBy(blocker);
        return blocker;
    }

private:
    std::size_t awaitedBy(std::size_t index) const {
        if (index == kNone || successors_[index] == kNone) return kNone;
        return amounts_[successors_[index]] != 0 ? successors_[index] : kNone;
    }

    /// A class waits for one other at most, so its waiting either ends or runs into a circle. In a circle, a walker of
    /// double speed catches up with a slow one.
    bool waitsForever(std::size_t index) const {
        std::size_t slow = index;
        std::size_t fast = awaitedBy(index);
        while (fast != kNone && fast != slow) {
            slow = awaitedBy(slow);
            fast = awaitedBy(awaitedBy(fast));
        }
        return fast != kNone;
    }

    /// Drops the smallest of the changes that are stuck, until none is.
    void breakDeadlocks() {
        Indices stuck = indicesWhere(amounts_.size(), [&](std::size_t index) { return waitsForever(index); });
        const auto sizeOf = [&](std::size_t index) { return std::abs(amounts_[index]); };
        for (const std::size_t index : orderBy(std::move(stuck), sizeOf)) {
            if (waitsForever(index)) amounts_[index] = 0;
        }
    }

    std::vector<std::int64_t> amounts_;
    Indices successors_;  ///< The look-alike that has the velocity which a class is to get.
};

/// The classes of one change that have no step yet.
struct Backlog {
    std::size_t pending = 0;
    std::size_t ready = 0;  ///< Those of them that wait for nothing more.

    /// A step that finishes its change saves a second one; after that, the more classes the better.
    std::pair<bool, std::size_t> merit() const { return {ready > 0 && ready == pending, ready}; }
};

/// Picks the step of most merit, again and again. `byChange` holds the changing classes, grouped by ascending change.
std::optional<VelocityOrder> orderGreedily(const Changes& changes, const Groups& byChange, std::size_t classCount,
                                           std::size_t maxSteps) {
    std::vector<Backlog> backlogs(byChange.size());
    std::vector<std::pair<std::size_t, std::size_t>> blocks;
    for (std::size_t group = 0; group < byChange.size(); ++group) {
        const std::size_t blocksBefore = blocks.size();
        for (const std::size_t index : byChange[group]) {
            if (const std::size_t blocker = changes.blockerOf(index); blocker != kNone)
                blocks.emplace_back(blocker, group);
        }
        const std::size_t pending = byChange[group].size();
        backlogs[group] = {.pending = pending, .ready = pending - (blocks.size() - blocksBefore)};
    }
    const Groups backlogsBlockedBy(classCount, blocks);

    VelocityOrder order{.stepOf = Indices(classCount, kNone)};
    const auto isDone = [&](std::size_t index) { return index == kNone || order.stepOf[index] != kNone; };
    const auto byMerit = [](const Backlog& left, const Backlog& right) { return left.merit() < right.merit(); };
    while (true) {
        const auto best = std::max_element(backlogs.begin(), backlogs.end(), byMerit);
        if (best == backlogs.end() || best->ready == 0) return order;
        if (order.deltas.size() == maxSteps) return std::nullopt;
        const IndexSpan members = byChange[static_cast<std::size_t>(best - backlogs.begin())];
        for (const std::size_t index : members) {
            if (isDone(index) || !isDone(changes.blockerOf(index))) continue;
            order.stepOf[index] = order.deltas.size();
            for (const std::size_t group : backlogsBlockedBy[index]) ++backlogs[group].ready;
        }
        order.deltas.push_back(changes.of(members.front()));
        *best = {.pending = best->pending - best->ready};
    }
}

}  // namespace

std::optional<VelocityOrder> orderVelocitySteps(std::span<const Class> classes, std::size_t maxSteps) {
    // Coarsening keeps this order, so one sort serves every granularity.
    const Indices byWanted = orderBy(classes.size(), [&](std::size_t index) { return classes[index].wanted; });
    for (std::int64_t granularity = 1; granularity <= kMaxVelocity; ++granularity) {
        const Changes changes(classes, granularity);
        Indices changing = byWanted;
        std::erase_if(changing, [&](std::size_t index) { return changes.of(index) == 0; });
        const Groups byChange = runsOf(std::move(changing), [&](std::size_t index) { return changes.of(index); });
        if (byChange.size() > maxSteps) continue;
        if (std::optional<VelocityOrder> order = orderGreedily(changes, byChange, classes.size(), maxSteps))
            return order;
    }
    return std::nullopt;
}

}  // namespace rilvo::planning
