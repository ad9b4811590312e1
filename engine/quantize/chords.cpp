#include "engine/quantize/chords.hpp"

#include <algorithm>
#include <utility>

#include "engine/model/statistics.hpp"
#include "engine/quantize/params.hpp"
#include "engine/quantize/rolls.hpp"

namespace rilvo::quantize {
namespace {

/// The chords as they are found, in no particular order.
struct Drafts {
    std::vector<double> times;
    Indices ofHead;

    void add(IndexSpan heads, double time) {
        for (const std::size_t head : heads) ofHead[head] = times.size();
        times.push_back(time);
    }
};

/// How far the first notes of a wide spread sound on into its last, as a share of the shortest note's duration.
constexpr double kSoundingShare = 0.5;

/// A wide spread is one chord when its first notes are mere blips, or sound on well into its last.
bool soundTogether(const Onsets& onsets, IndexSpan earlier, IndexSpan later) {
    const std::vector<Head>& heads = onsets.heads;
    const double spread = onsets.chordSpread + kSameTime;
    const double lastStart = heads[later.back()].start;
    if (lastStart - heads[earlier.front()].start <= spread) return true;

    const auto durationOf = [&](std::size_t head) { return heads[head].duration(); };
    if (largestOf(earlier, durationOf) <= spread) return true;
    const double firstRelease = smallestOf(earlier, [&](std::size_t head) { return heads[head].end; });
    const double shortest = std::min(smallestOf(earlier, durationOf), smallestOf(later, durationOf));
    return firstRelease - lastStart >= kSoundingShare * shortest - kSameTime;
}

bool formOneChord(const Onsets& onsets, IndexSpan earlier, IndexSpan later) {
    if (onsets.heads[later.back()].start - onsets.heads[earlier.front()].start > onsets.widestChord + kSameTime)
        return false;
    if (onsets.sharePitch(earlier, later)) return false;
    const Head* const earlierPinned = onsets.firstPinned(earlier);
    const Head* const laterPinned = onsets.firstPinned(later);
    if (earlierPinned != nullptr && laterPinned != nullptr &&
        earlierPinned->pin->position != laterPinned->pin->position) {
        return false;
    }
    return soundTogether(onsets, earlier, later);
}

/// Cuts `heads` into chords by closing the gaps between them, the narrowest first.
Groups cluster(const Onsets& onsets, Indices heads) {
    const auto gapAfter = [&](std::size_t position) {
        return onsets.heads[heads[position + 1]].start - onsets.heads[heads[position]].start;
    };
    const auto narrow = [&](std::size_t position) {
        return position + 1 < heads.size() && gapAfter(position) <= onsets.widestChord + kSameTime;
    };
    Indices otherEnd = allIndices(heads.size());  // of a cluster, for its first and its last position
    for (const std::size_t gap : orderBy(indicesWhere(heads.size(), narrow), gapAfter)) {
        const std::size_t first = otherEnd[gap];
        const std::size_t last = otherEnd[gap + 1];
        const IndexSpan all = heads;
        if (!formOneChord(onsets, all.subspan(first, gap + 1 - first), all.subspan(gap + 1, last - gap))) continue;
        otherEnd[first] = last;
        otherEnd[last] = first;
    }
    Indices ends;
    for (std::size_t first = 0; first < heads.size(); first = ends.back()) ends.push_back(otherEnd[first] + 1);
    return {std::move(heads), std::move(ends)};
}

Drafts draftMainChords(const Onsets& onsets, const std::vector<Figure>& figures) {
    const auto startOf = [&](std::size_t head) { return onsets.heads[head].start; };
    Drafts drafts{.ofHead = Indices(figures.size(), kNone)};
    Indices mains = indicesWhere(figures.size(), [&](std::size_t head) { return figures[head].isMain(); });
    for (const IndexSpan roll : findRolls(onsets, mains)) drafts.add(roll, startOf(roll.front()));

    std::erase_if(mains, [&](std::size_t head) { return drafts.ofHead[head] != kNone; });
    for (const IndexSpan chord : cluster(onsets, std::move(mains))) {
        const double first = startOf(chord.front());
        drafts.add(chord, first + kParams.ch_alpha * (mean(chord, startOf) - first));
    }
    return drafts;
}

/// The chord that a supposed grace note between two main notes was really struck with; none if it stays a grace note.
std::size_t chordAround(std::size_t grace, std::size_t before, std::size_t after, const Onsets& onsets,
                        const Drafts& drafts) {
    const std::vector<Head>& heads = onsets.heads;
    const double block = onsets.upTo(kParams.roll_block);
    const bool beforeMoves = before != kNone && heads[before].movable();
    const bool insideChord = beforeMoves && drafts.ofHead[before] == drafts.ofHead[after];
    if (heads[after].movable() && (insideChord || heads[after].start - heads[grace].start <= block)) {
        return drafts.ofHead[after];
    }
    return beforeMoves && heads[grace].start - heads[before].start <= block ? drafts.ofHead[before] : kNone;
}

void foldGracesIntoChords(const Onsets& onsets, std::span<Figure> figures, Drafts& drafts) {
    std::size_t before = kNone;
    for (std::size_t after = 0; after < figures.size(); ++after) {
        if (!figures[after].isMain()) continue;
        for (std::size_t grace = before == kNone ? 0 : before + 1; grace < after; ++grace) {
            if (figures[grace].ornament) continue;
            drafts.ofHead[grace] = chordAround(grace, before, after, onsets, drafts);
            if (drafts.ofHead[grace] != kNone) figures[grace] = {};
        }
        before = after;
    }
}

/// What is left stands alone. A chain whose next note went into a chord leads nowhere, so its notes become main notes.
void draftSingleNotes(const Onsets& onsets, std::span<Figure> figures, Drafts& drafts) {
    for (std::size_t head = figures.size(); head-- > 0;) {
        if (drafts.ofHead[head] != kNone) continue;
        const std::size_t next = figures[head].chainNext;
        if (next != kNone && figures[next].isMain()) figures[head] = {};
        drafts.add({&head, 1}, onsets.heads[head].start);
    }
}

}  // namespace

Chords findChords(const Onsets& onsets, std::vector<Figure> figures) {
    Drafts drafts = draftMainChords(onsets, figures);
    foldGracesIntoChords(onsets, figures, drafts);
    draftSingleNotes(onsets, figures, drafts);

    const Groups members = groupByNumber(drafts.times.size(), drafts.ofHead);
    const auto timeAndFirstHead = [&](std::size_t draft) {
        return std::pair{drafts.times[draft], members[draft].front()};
    };
    const std::size_t headCount = figures.size();
    Chords chords{.ofHead = Indices(headCount), .figures = std::move(figures)};
    for (const std::size_t draft : orderBy(members.size(), timeAndFirstHead)) {
        for (const std::size_t head : members[draft]) chords.ofHead[head] = chords.times.size();
        chords.heads.append(members[draft]);
        chords.times.push_back(drafts.times[draft]);
    }
    return chords;
}

}  // namespace rilvo::quantize
