// Finds the notes that a step's filter could confuse.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/model/grouping.hpp"
#include "engine/model/note.hpp"

namespace rilvo::suites {

/// Two indices, the lower one first.
using NotePair = std::pair<std::size_t, std::size_t>;

/// Every pair of `notes` with one `pitch` whose `pos` are at most `reach` apart, ascending.
template <class Note>
std::vector<NotePair> closePairs(const std::vector<Note>& notes, Tick reach) {
    const Indices order = orderBy(notes.size(), [&](std::size_t index) {
        return std::pair{notes[index].pitch, notes[index].pos};
    });
    std::vector<NotePair> pairs;
    for (auto earlier = order.begin(); earlier != order.end(); ++earlier) {
        const Note& note = notes[*earlier];
        for (auto later = earlier + 1; later != order.end(); ++later) {
            if (notes[*later].pitch != note.pitch || notes[*later].pos - note.pos > reach) break;
            pairs.emplace_back(std::minmax(*earlier, *later));
        }
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

}  // namespace rilvo::suites
