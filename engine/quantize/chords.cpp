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

/// A run of heads next to each other in time that may be one chord, with what it takes to judge it against its
/// neighbour. Two runs that merge are summed up from their summaries, so that a pile of thousands of heads on one tick
/// grows into one chord without looking at all of them at every step.
struct Run {
    std::size_t first;  ///< Positions in the heads being clustered.
    std::size_t last;
    std::size_t nextOfAPitch;  ///< The first later position whose pitch the run holds: a run holds each pitch once.
    const Head* firstPinned;   ///< The first of its heads that is pinned; null for none.
    double longest;            ///< Duration of its longest head.
    double shortest;
    double firstRelease;  ///< The earliest end of its heads.

    void take(const Run& later) {
        last = later.last;
        nextOfAPitch = std::min(nextOfAPitch, later.nextOfAPitch);
        if (firstPinned == nullptr) firstPinned = later.firstPinned;
        longest = std::max(longest, later.longest);
        shortest = std::min(shortest, later.shortest);
        firstRelease = std::min(firstRelease, later.firstRelease);
    }
};

/// A wide spread is one chord when its first notes are mere blips, or sound on well into its last.
bool soundTogether(const Onsets& onsets, const Run& earlier, const Run& later, IndexSpan heads) {
    const double spread = onsets.chordSpread + kSameTime;
    const double lastStart = onsets.heads[heads[later.last]].start;
    if (lastStart - onsets.heads[heads[earlier.first]].start <= spread) return true;
    if (earlier.longest <= spread) return true;
    const double shortest = std::min(earlier.shortest, later.shortest);
    return earlier.firstRelease - lastStart >= kSoundingShare * shortest - kSameTime;
}

bool formOneChord(const Onsets& onsets, const Run& earlier, const Run& later, IndexSpan heads) {
    if (onsets.heads[heads[later.last]].start - onsets.heads[heads[earlier.first]].start >
        onsets.widestChord + kSameTime)
        return false;
    if (earlier.nextOfAPitch <= later.last) return false;  // the two share a pitch
    if (earlier.firstPinned != nullptr && later.firstPinned != nullptr &&
        earlier.firstPinned->pin->position != later.firstPinned->pin->position) {
        return false;
    }
    return soundTogether(onsets, earlier, later, heads);
}

/// Each of `heads` a run of its own.
std::vector<Run> singleRuns(const Onsets& onsets, IndexSpan heads) {
    const auto pitchOf = [&](std::size_t position) { return onsets.heads[heads[position]].pitch; };
    Indices nextOfPitch(heads.size(), kNone);
    const Indices byPitch = orderBy(heads.size(), pitchOf);
    for (std::size_t rank = 1; rank < byPitch.size(); ++rank) {
        if (pitchOf(byPitch[rank]) == pitchOf(byPitch[rank - 1])) nextOfPitch[byPitch[rank - 1]] = byPitch[rank];
    }
    std::vector<Run> runs;
    runs.reserve(heads.size());
    for (std::size_t position = 0; position < heads.size(); ++position) {
        const Head& head = onsets.heads[heads[position]];
        runs.push_back({.first = position,
                        .last = position,
                        .nextOfAPitch = nextOfPitch[position],
                        .firstPinned = head.pin ? &head : nullptr,
                        .longest = head.duration(),
                        .shortest = head.duration(),
                        .firstRelease = head.end});
    }
    return runs;
}

/// Cuts `heads` into chords by closing the gaps between them, the narrowest first.
Groups cluster(const Onsets& onsets, Indices heads) {
    const auto gapAfter = [&](std::size_t position) {
        return onsets.heads[heads[position + 1]].start - onsets.heads[heads[position]].start;
    };
    const auto narrow = [&](std::size_t position) {
        return position + 1 < heads.size() && gapAfter(position) <= onsets.widestChord + kSameTime;
    };
    // A run is summed up at its first position; its last position tells where it begins.
    std::vector<Run> runs = singleRuns(onsets, heads);
    Indices firstOf = allIndices(heads.size());
    for (const std::size_t gap : orderBy(indicesWhere(heads.size(), narrow), gapAfter)) {
        Run& earlier = runs[firstOf[gap]];
        const Run& later = runs[gap + 1];
        if (!formOneChord(onsets, earlier, later, heads)) continue;
        earlier.take(later);
        firstOf[earlier.last] = earlier.first;
    }
    Indices ends;
    for (std::size_t first = 0; first < heads.size(); first = ends.back()) ends.push_back(runs[first].last + 1);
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
