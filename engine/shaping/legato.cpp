#include "engine/shaping/legato.hpp"

#include <algorithm>
#include <utility>

namespace rilvo {
namespace {

/// Where a note begins or ends: a track and a tick.
using Place = std::pair<std::int64_t, Tick>;

}  // namespace

// The starts and the ends in order, side by side: each place where notes begin and others end is a junction, and
// within it each node comes once.
Legato::Legato(std::span<const NodeNote> notes, std::size_t nodeCount) : pitchOf_(nodeCount) {
    for (const NodeNote& note : notes) pitchOf_[note.node] = note.pitch;
    const auto startOf = [&](std::size_t index) { return Place{notes[index].track, notes[index].start}; };
    const auto endOf = [&](std::size_t index) { return Place{notes[index].track, notes[index].end}; };
    const Indices byStart = orderBy(notes.size(), startOf);
    const Indices byEnd = orderBy(notes.size(), endOf);

    std::vector<std::pair<std::size_t, std::size_t>> starts;  // (node, junction)
    std::vector<std::pair<std::size_t, std::size_t>> ends;
    Indices startedAt(nodeCount, kNone);  // the last junction of each node, so that it comes once in each
    Indices endedAt(nodeCount, kNone);
    Indices starters;
    auto ending = byEnd.begin();
    for (auto starting = byStart.begin(); starting != byStart.end();) {
        const Place place = startOf(*starting);
        const auto startsHere = [&](std::size_t index) { return startOf(index) == place; };
        const auto pastStarts = std::find_if_not(starting, byStart.end(), startsHere);
        while (ending != byEnd.end() && endOf(*ending) < place) ++ending;
        const auto pastEnds =
            std::find_if_not(ending, byEnd.end(), [&](std::size_t index) { return endOf(index) == place; });
        if (ending != pastEnds) {
            const std::size_t junction = starters_.size();
            starters.clear();
            for (; starting != pastStarts; ++starting) {
                const std::size_t node = notes[*starting].node;
                if (std::exchange(startedAt[node], junction) == junction) continue;
                starters.push_back(node);
                starts.emplace_back(node, junction);
            }
            starters_.append(starters);
            for (; ending != pastEnds; ++ending) {
                const std::size_t node = notes[*ending].node;
                if (std::exchange(endedAt[node], junction) != junction) ends.emplace_back(node, junction);
            }
        }
        starting = pastStarts;
    }
    startsIn_ = Groups(nodeCount, starts);
    endsIn_ = Groups(nodeCount, ends);
}

}  // namespace rilvo
