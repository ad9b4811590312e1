#include "engine/shaping/timing_rules.hpp"

#include <algorithm>
#include <tuple>
#include <utility>

namespace rilvo {
namespace {

Groups findLegato(std::span<const NodeNote> notes, std::size_t nodeCount) {
    const auto onsetOf = [&](std::size_t index) { return std::pair{notes[index].track, notes[index].start}; };
    const Indices byOnset = orderBy(notes.size(), onsetOf);
    std::vector<std::pair<std::size_t, std::size_t>> links;
    for (const NodeNote& note : notes) {
        const std::pair release{note.track, note.end};
        auto follower = std::partition_point(byOnset.begin(), byOnset.end(),
                                             [&](std::size_t index) { return onsetOf(index) < release; });
        for (; follower != byOnset.end() && onsetOf(*follower) == release; ++follower) {
            if (notes[*follower].pitch != note.pitch) links.emplace_back(note.node, notes[*follower].node);
        }
    }
    return {nodeCount, links};
}

Lists<Repeat> findRepeats(std::span<const NodeNote> notes, std::size_t nodeCount, Tick widestGap) {
    const auto keyOf = [&](std::size_t index) {
        return std::tuple{notes[index].track, notes[index].pitch, notes[index].start};
    };
    const Indices byKey = orderBy(notes.size(), keyOf);
    std::vector<std::pair<std::size_t, Repeat>> links;
    for (auto position = byKey.begin(); position != byKey.end(); ++position) {
        const NodeNote& note = notes[*position];
        const std::tuple release{note.track, note.pitch, note.end};
        const std::tuple reach{note.track, note.pitch, note.end + widestGap};
        auto later = position + 1;
        const auto overlaps = [&](std::size_t index) { return keyOf(index) < release; };
        if (later != byKey.end() && overlaps(*later)) later = std::partition_point(later, byKey.end(), overlaps);
        for (; later != byKey.end() && keyOf(*later) <= reach; ++later) {
            const NodeNote& repeat = notes[*later];
            if (repeat.node != note.node) links.emplace_back(note.node, Repeat{repeat.node, repeat.start - note.end});
        }
    }
    return {nodeCount, links};
}

/// Lists `node` and the nodes with which it breaks a rule; nothing when it breaks none.
void listOffenders(std::size_t node, std::span<const Tick> offsets, const TimingRules& rules, Indices& offenders) {
    offenders.clear();
    for (const std::size_t follower : rules.legato[node]) {
        if (offsets[node] < offsets[follower]) offenders.push_back(follower);
    }
    for (const Repeat& repeat : rules.repeats[node]) {
        if (offsets[node] - offsets[repeat.node] > repeat.gap) offenders.push_back(repeat.node);
    }
    if (!offenders.empty() || offsets[node] < rules.floor[node]) offenders.push_back(node);
}

}  // namespace

TimingRules findTimingRules(std::span<const NodeNote> notes, std::vector<Tick> floor, Tick largestOffset) {
    const std::size_t nodeCount = floor.size();
    return {.floor = std::move(floor),
            .legato = findLegato(notes, nodeCount),
            .repeats = findRepeats(notes, nodeCount, 2 * largestOffset)};
}

bool violated(std::span<const Tick> offsets, const TimingRules& rules) {
    Indices offenders;
    for (std::size_t node = 0; node < offsets.size() && offenders.empty(); ++node) {
        listOffenders(node, offsets, rules, offenders);
    }
    return !offenders.empty();
}

std::vector<bool> rvSettle(std::span<Tick> offsets, const TimingRules& rules) {
    std::vector<bool> reset(offsets.size());
    Indices offenders;
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t node = 0; node < offsets.size(); ++node) {
            listOffenders(node, offsets, rules, offenders);
            for (const std::size_t offender : offenders) {
                if (offsets[offender] == 0) continue;
                offsets[offender] = 0;
                reset[offender] = true;
                changed = true;
            }
        }
    }
    return reset;
}

}  // namespace rilvo
