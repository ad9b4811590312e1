#include "engine/planning/cover_groups.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <tuple>
#include <utility>

#include "engine/model/arithmetic.hpp"

namespace rilvo {
namespace {

/// The grids of round groups in ticks, in order of preference.
constexpr std::array<Tick, 14> kGrids{1920, 960, 480, 240, 160, 120, 80, 60, 40, 30, 20, 15, 10, 5};

/// The offsets `c` with which rounding to a grid lands a note on its target, with a tick to spare on each side.
struct OffsetRange {
    Tick lo;
    Tick hi;
};

OffsetRange offsetsFor(Tick distance, Tick grid) {
    return {.lo = distance + 1, .hi = distance + grid - 2};
}

/// Rounds with the middle of `offsets`, or of its part within one period of the grid if it has one.
RVOp roundingWithin(OffsetRange offsets, Tick grid) {
    const OffsetRange inPeriod{.lo = std::max<Tick>(offsets.lo, 0), .hi = std::min(offsets.hi, grid - 1)};
    const OffsetRange chosen = inPeriod.lo <= inPeriod.hi ? inPeriod : offsets;
    return RVOp::round(floorDiv(chosen.lo + chosen.hi, 2), grid);
}

/// An open note whose target lies on a grid.
struct Candidate {
    Tick distance;  ///< From its value to its target.
    std::size_t note;
    std::uint32_t grids;  ///< One bit for each entry of `kGrids` that divides the target.

    bool liesOn(std::size_t grid) const { return ((grids >> grid) & 1U) != 0; }
    std::size_t coarsestGrid() const { return static_cast<std::size_t>(std::countr_zero(grids)); }
};

/// By distance. On one grid all offset ranges are equally wide, so notes that can share an offset are neighbours.
std::vector<Candidate> findCandidates(IndexSpan open, std::span<const Tick> cur, std::span<const Tick> tgt) {
    std::vector<Candidate> candidates;
    candidates.reserve(open.size());
    for (const std::size_t note : open) {
        if (tgt[note] % kGrids.back() != 0) continue;  // the finest grid divides all others
        std::uint32_t grids = 0;
        for (std::size_t grid = 0; grid < kGrids.size(); ++grid) {
            if (tgt[note] % kGrids[grid] == 0) grids |= 1U << grid;
        }
        candidates.push_back({.distance = tgt[note] - cur[note], .note = note, .grids = grids});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& left, const Candidate& right) { return left.distance < right.distance; });
    return candidates;
}

/// The candidates from `first` to `last` that lie on one grid and can share an offset.
struct Run {
    std::size_t grid = 0;
    std::size_t first = 0;
    std::size_t last = 0;
    std::size_t size = 0;
};

/// The earliest of the largest runs on a grid.
Run largestRunOn(std::size_t grid, std::span<const Candidate> candidates) {
    Run largest;
    Run run{.grid = grid};
    for (; run.last < candidates.size(); ++run.last) {
        if (!candidates[run.last].liesOn(grid)) continue;
        if (run.size++ == 0) run.first = run.last;
        const Tick lowestOffset = offsetsFor(candidates[run.last].distance, kGrids[grid]).lo;
        while (offsetsFor(candidates[run.first].distance, kGrids[grid]).hi < lowestOffset) {
            --run.size;
            ++run.first;
            while (!candidates[run.first].liesOn(grid)) ++run.first;
        }
        if (run.size > largest.size) largest = run;
    }
    return largest;
}

/// Takes the notes of a run out of `candidates`.
Group takeRun(const Run& run, std::vector<Candidate>& candidates) {
    const Tick grid = kGrids[run.grid];
    const OffsetRange shared{.lo = offsetsFor(candidates[run.last].distance, grid).lo,
                             .hi = offsetsFor(candidates[run.first].distance, grid).hi};
    Group group{.op = roundingWithin(shared, grid)};
    group.idx.reserve(run.size);
    const auto begin = candidates.begin() + static_cast<std::ptrdiff_t>(run.first);
    const auto end = candidates.begin() + static_cast<std::ptrdiff_t>(run.last) + 1;
    const auto isMember = [&](const Candidate& candidate) { return candidate.liesOn(run.grid); };
    for (auto candidate = begin; candidate != end; ++candidate) {
        if (isMember(*candidate)) group.idx.push_back(candidate->note);
    }
    candidates.erase(std::remove_if(begin, end, isMember), end);
    return group;
}

/// Takes round groups of several notes out of `candidates` until no two of them can share one.
std::vector<Group> takeSharedRoundings(std::vector<Candidate>& candidates) {
    std::vector<Group> groups;
    // Runs only shrink as notes leave, so a grid that could not win before need not be searched again.
    std::array<std::size_t, kGrids.size()> sizeBound{};
    sizeBound.fill(candidates.size());
    while (true) {
        Run best{.size = 1};
        for (std::size_t grid = 0; grid < kGrids.size() && best.size < candidates.size(); ++grid) {
            if (sizeBound[grid] <= best.size) continue;
            const Run run = largestRunOn(grid, candidates);
            sizeBound[grid] = run.size;
            if (run.size > best.size) best = run;
        }
        if (best.size == 1) return groups;
        groups.push_back(takeRun(best, candidates));
    }
}

Group roundingOfOne(const Candidate& candidate) {
    const Tick grid = kGrids[candidate.coarsestGrid()];
    return {.op = roundingWithin(offsetsFor(candidate.distance, grid), grid), .idx = {candidate.note}};
}

/// Covers the open notes that can share no rounding, in index order. Notes of one target share a fixed group. A note
/// alone with its target lets the `lone` candidates be rounded one by one, coarsest grid first, until its turn is past.
void coverTheRest(Indices open, std::span<const Tick> tgt, std::span<const Candidate> lone,
                  std::vector<Group>& groups) {
    Indices groupOf = groupOfEachNote(groups, tgt.size());
    const auto isCovered = [&](std::size_t note) { return groupOf[note] != kNone; };
    const auto cover = [&](Group group) {
        for (const std::size_t note : group.idx) groupOf[note] = groups.size();
        groups.push_back(std::move(group));
    };
    std::erase_if(open, isCovered);
    const Indices byTarget = orderBy(open, [&](std::size_t note) { return tgt[note]; });
    const Indices byGrid = orderBy(lone.size(), [&](std::size_t index) { return lone[index].coarsestGrid(); });

    auto next = byGrid.begin();
    for (const std::size_t note : open) {
        if (isCovered(note)) continue;
        Indices sharing;
        auto other = std::partition_point(byTarget.begin(), byTarget.end(),
                                          [&](std::size_t index) { return tgt[index] < tgt[note]; });
        for (; other != byTarget.end() && tgt[*other] == tgt[note]; ++other) {
            if (!isCovered(*other)) sharing.push_back(*other);
        }
        for (; sharing.size() == 1 && !isCovered(note) && next != byGrid.end(); ++next) {
            if (!isCovered(lone[*next].note)) cover(roundingOfOne(lone[*next]));
        }
        if (!isCovered(note)) cover({.op = RVOp::fixed(tgt[note]), .idx = std::move(sharing)});
    }
}

bool roundsOnto(const RVOp& op, Tick value, Tick target) {
    const OffsetRange offsets = offsetsFor(target - value, op.g);
    return offsets.lo <= op.c && op.c <= offsets.hi && target % op.g == 0;
}

void adoptNearMisses(IndexSpan near, std::span<const Tick> cur, std::span<const Tick> tgt, std::span<Group> groups) {
    const Indices rounding =
        indicesWhere(groups.size(), [&](std::size_t group) { return groups[group].op.kind == RVOp::Kind::round; });
    for (const std::size_t note : near) {
        const auto host = std::find_if(rounding.begin(), rounding.end(), [&](std::size_t group) {
            return roundsOnto(groups[group].op, cur[note], tgt[note]);
        });
        if (host != rounding.end()) groups[*host].idx.push_back(note);
    }
}

}  // namespace

std::vector<Group> coverGroups(std::span<const Tick> cur, std::span<const Tick> tgt, bool isPos) {
    const auto isNear = [&](std::size_t note) {
        return cur[note] == tgt[note] + 1 || (!isPos && cur[note] == tgt[note] - 1);
    };
    Indices open = indicesWhere(cur.size(), [&](std::size_t note) { return cur[note] != tgt[note] && !isNear(note); });
    std::vector<Candidate> candidates = findCandidates(open, cur, tgt);
    std::vector<Group> groups = takeSharedRoundings(candidates);
    coverTheRest(std::move(open), tgt, candidates, groups);
    adoptNearMisses(indicesWhere(cur.size(), isNear), cur, tgt, groups);
    return groups;
}

std::vector<Group> ordered(std::vector<Group> groups) {
    const auto keys = mapped(groups, [](const Group& group) {
        const std::size_t lowestMember = *std::min_element(group.idx.begin(), group.idx.end());
        return std::tuple{group.op.kind == RVOp::Kind::round, -group.op.g, lowestMember};
    });
    return mapped(orderBy(groups.size(), [&](std::size_t group) { return keys[group]; }),
                  [&](std::size_t group) { return std::move(groups[group]); });
}

Indices groupOfEachNote(std::span<const Group> groups, std::size_t noteCount) {
    Indices groupOf(noteCount, kNone);
    for (std::size_t group = 0; group < groups.size(); ++group) {
        for (const std::size_t note : groups[group].idx) groupOf[note] = group;
    }
    return groupOf;
}

}  // namespace rilvo
