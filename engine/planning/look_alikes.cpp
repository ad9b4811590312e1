/*
 * Keeps sets of notes as parent links that lead to each set's first note, then turns the links
 * into set numbers.
 */
#include "engine/planning/look_alikes.hpp"

namespace rilvo {

std::size_t DisjointSets::find(std::size_t note) {
    while (parent_[note] != note) {
        parent_[note] = parent_[parent_[note]];
        note = parent_[note];
    }
    return note;
}

void DisjointSets::join(std::size_t first, std::size_t second) {
    const std::size_t firstRoot = find(first);
    const std::size_t secondRoot = find(second);
    parent_[std::max(firstRoot, secondRoot)] = std::min(firstRoot, secondRoot);
}

Partition DisjointSets::partition() && {
    Partition sets{.setOf = std::move(parent_)};
    for (std::size_t note = 0; note < sets.setOf.size(); ++note) {
        const std::size_t parent = sets.setOf[note];
        // The parent comes earlier, so its entry already holds a set number: parents 0, 0, 2, 2
        // become 0, 0, 1, 1.
        sets.setOf[note] = parent == note ? sets.count++ : sets.setOf[parent];
    }
    return sets;
}

}  // namespace rilvo
