#include "engine/planning/move_order.hpp"

#include <cstddef>
#include <functional>
#include <queue>

#include "engine/planning/look_alikes.hpp"

namespace rilvo {
namespace {

/// Counts what stands against each group, and knows the first group against which nothing stands.
class Objections {
public:
    explicit Objections(std::size_t groupCount)
        : counts_(groupCount), clearCount_(groupCount), onceClear_({}, allIndices(groupCount)) {}

    void raise(std::size_t group) {
        if (counts_[group]++ == 0) --clearCount_;
    }

    void withdraw(std::size_t group) {
        if (--counts_[group] != 0) return;
        ++clearCount_;
        onceClear_.push(group);
    }

    std::size_t clearCount() const { return clearCount_; }

    /// `kNone` if there is none.
    std::size_t firstClear() {
        while (!onceClear_.empty() && counts_[onceClear_.top()] != 0) onceClear_.pop();
        return onceClear_.empty() ? kNone : onceClear_.top();
    }

private:
    Indices counts_;
    std::size_t clearCount_;
    std::priority_queue<std::size_t, Indices, std::greater<>> onceClear_;
};

/// Who is in whose way, kept up to date as the groups move.
class Traffic {
public:
    Traffic(std::span<const Group> groups, std::span<const MoveLengths> lengths, const Surroundings& near)
        : groups_(groups),
          lengths_(lengths),
          near_(near),
          groupOf_(groupOfEachNote(groups, lengths.size())),
          conflicts_(groups.size()),
          threats_(groups.size()),
          moves_(groups.size()),
          waitingCount_(groups.size()) {
        for (std::size_t note = 0; note < lengths.size(); ++note) tallyStanding(note, &Objections::raise);
    }

    std::size_t chooseNext() {
        const bool anyConflict = conflicts_.clearCount() < waitingCount_;
        const std::size_t preferred = anyConflict ? conflicts_.firstClear() : threats_.firstClear();
        return preferred != kNone ? preferred : moves_.firstClear();
    }

    void move(std::size_t group) {
        for (Objections* objections : {&conflicts_, &threats_, &moves_}) objections->raise(group);  // for good
        --waitingCount_;
        for (const std::size_t note : groups_[group].idx) {
            tallyStanding(note, &Objections::withdraw);
            tally(note, lengths_[note].after, near_.atTarget(note), conflicts_, &Objections::raise);
        }
    }

private:
    using Change = void (Objections::*)(std::size_t);

    /// What a note means to other groups while it has not moved. A note of no group cannot be threatened: no filter
    /// will look for it.
    void tallyStanding(std::size_t note, Change change) {
        tally(note, lengths_[note].before, near_.beside(note), conflicts_, change);
        if (groupOf_[note] != kNone) tally(note, lengths_[note].before, near_.arriving(note), threats_, change);
    }

    /// Changes the count of every other group, once for each of its notes among `others` that looks like `note`.
    void tally(std::size_t note, Tick length, NoteStarts others, Objections& objections, Change change) const {
        for (const NoteStart& other : others) {
            const std::size_t group = groupOf_[other.note];
            if (group == kNone || group == groupOf_[note]) continue;
            if (lengthsAlike(length, lengths_[other.note].before)) (objections.*change)(group);
        }
    }

    std::span<const Group> groups_;
    std::span<const MoveLengths> lengths_;
    const Surroundings& near_;
    Indices groupOf_;
    Objections conflicts_;  ///< The outsiders that a group's filter would catch.
    Objections threats_;    ///< The waiting notes that a group's notes would land on.
    Objections moves_;      ///< Only that a group has moved already.
    std::size_t waitingCount_;
};

}  // namespace

Indices orderMoves(std::span<const Group> groups, std::span<const MoveLengths> lengths, const Surroundings& near) {
    Traffic traffic(groups, lengths, near);
    Indices order(groups.size());
    for (std::size_t& group : order) {
        group = traffic.chooseNext();
        traffic.move(group);
    }
    return order;
}

}  // namespace rilvo
