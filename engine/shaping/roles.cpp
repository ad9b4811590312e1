#include "engine/shaping/roles.hpp"

#include <iterator>
#include <optional>
#include <utility>

#include "engine/shaping/velocity_meter.hpp"

namespace rilvo {
namespace {

using Notes = std::span<const RVVelNote>;

/// A slower tempo, 0 or a negative one included, counts as this, so that a span in milliseconds is always some ticks.
constexpr double kSlowestBpm = 20.0;

/// Notes this close to the first of a cluster are struck with it.
constexpr double kClusterMs = 35.0;
/// Whatever the tempo, a note this many ticks after the first is struck with it, and one further than the most is not.
constexpr Tick kLeastClusterTicks = 8;
constexpr Tick kMostClusterTicks = 40;

/// An overlap up to this is legato playing; a longer one is a second voice.
constexpr Tick kLegatoOverlap = 60;

/// A rest of this long, or of nearly a beat, ends a phrase.
constexpr double kPhraseRestMs = 700.0;
constexpr double kPhraseRestBeats = 0.95;

constexpr std::int64_t kOctave = 12;
/// The melody falls by at most this many semitones; a lower note belongs to the accompaniment.
constexpr std::int64_t kLargestFall = 9;
constexpr std::int64_t kLargestFallIntoLowRegister = 7;

/// A single note reaches into the low register only when it is held for nine tenths of a beat or more.
constexpr Tick kHeldTenths = 9;
constexpr Tick kTenths = 10;

double ticksOf(double ms, const TempoMap& tempo, Tick at) {
    return ticksPerMs(std::max(tempo.bpmAt(at), kSlowestBpm)) * ms;
}

struct Clusters {
    Groups notes;
    std::vector<Tick> anchors;  ///< The start of each cluster's first note.
};

Clusters findClusters(Notes notes, const Indices& order, const TempoMap& tempo) {
    const auto joins = [&](Tick pos, Tick anchor) {
        if (pos - anchor <= kLeastClusterTicks) return true;
        return pos - anchor <= kMostClusterTicks && pos - anchor <= truncToInt(ticksOf(kClusterMs, tempo, pos));
    };
    const auto higherFirst = [&](std::size_t left, std::size_t right) {
        return std::pair{-notes[left].pitch, left} < std::pair{-notes[right].pitch, right};
    };
    Indices members = order;
    Indices ends;
    std::vector<Tick> anchors;
    ends.reserve(notes.size());
    anchors.reserve(notes.size());
    for (auto first = members.begin(); first != members.end();) {
        const Tick anchor = notes[*first].pos;
        auto end = first + 1;
        while (end != members.end() && joins(notes[*end].pos, anchor)) ++end;
        if (!std::is_sorted(first, end, higherFirst)) std::sort(first, end, higherFirst);
        anchors.push_back(anchor);
        ends.push_back(static_cast<std::size_t>(end - members.begin()));
        first = end;
    }
    return {{std::move(members), std::move(ends)}, std::move(anchors)};
}

bool isPolyphonic(Notes notes, const Clusters& clusters) {
    if (clusters.anchors.size() < notes.size()) return true;
    for (std::size_t next = 1; next < clusters.anchors.size(); ++next) {
        if (endOf(notes[clusters.notes[next - 1].front()]) - clusters.anchors[next] > kLegatoOverlap) return true;
    }
    return false;
}

/// The mean pitches of a low and a high register.
struct Registers {
    double low;
    double high;

    double boundary() const { return (low + high) * 0.5; }
};

/// Two-means clustering of the pitches, starting from the extremes.
Registers findRegisters(Notes notes) {
    constexpr int kMaxRounds = 12;
    const auto [lowest, highest] =
        std::minmax_element(notes.begin(), notes.end(),
                            [](const RVVelNote& left, const RVVelNote& right) { return left.pitch < right.pitch; });
    Registers registers{.low = static_cast<double>(lowest->pitch), .high = static_cast<double>(highest->pitch)};
    for (int round = 0; round < kMaxRounds; ++round) {
        const double boundary = registers.boundary();
        Registers sums{.low = 0.0, .high = 0.0};
        std::size_t lowCount = 0;
        for (const RVVelNote& note : notes) {
            const auto pitch = static_cast<double>(note.pitch);
            (pitch < boundary ? sums.low : sums.high) += pitch;
            lowCount += pitch < boundary ? 1 : 0;
        }
        if (lowCount == 0 || lowCount == notes.size()) break;
        registers = {.low = sums.low / static_cast<double>(lowCount),
                     .high = sums.high / static_cast<double>(notes.size() - lowCount)};
        if (registers.boundary() == boundary) break;
    }
    return registers;
}

/// The lowest pitch of the upper register, when the texture has two: an octave apart, both in real use, and the lower
/// one mostly playing on its own.
std::optional<std::int64_t> findSplit(Notes notes, const Groups& clusters) {
    constexpr double kLeastHighShare = 0.15;
    constexpr double kMostHighShare = 0.85;
    const Registers registers = findRegisters(notes);
    if (registers.high - registers.low < kOctave) return std::nullopt;
    const std::int64_t split = ceilToInt(registers.boundary());
    const auto isLow = [&](const RVVelNote& note) { return note.pitch < split; };
    const auto lowCount = static_cast<std::size_t>(std::count_if(notes.begin(), notes.end(), isLow));
    std::size_t lowOnTheirOwn = 0;
    for (const IndexSpan cluster : clusters) lowOnTheirOwn += isLow(notes[cluster.front()]) ? cluster.size() : 0;
    const double highShare = 1.0 - static_cast<double>(lowCount) / static_cast<double>(notes.size());
    if (highShare < kLeastHighShare || highShare > kMostHighShare || 2 * lowOnTheirOwn < lowCount) return std::nullopt;
    return split;
}

/// The notes of earlier clusters that could still hide a lower one. Of two notes, one that is no higher and ends no
/// later hides nothing that the other does not, so only a staircase is kept: from the highest pitch down, each note
/// ends later than every higher one. It holds at most one note per pitch, however large a chord grows.
class HeldNotes {
public:
    /// A higher note sounds over at least half of `note`, which was struck at `anchor`.
    bool cover(const RVVelNote& note, Tick anchor) const {
        const Tick halfway = anchor + std::max(note.len / 2, kLegatoOverlap);
        const auto lower = firstAtOrBelow(note.pitch);
        return lower != stairs_.begin() && std::prev(lower)->end >= halfway;
    }

    /// Forgets what has ended. Of `note` and the notes held, keeps none that can cover only what another one covers.
    void add(const RVVelNote& note, Tick anchor) {
        const Held added{.pitch = note.pitch, .end = endOf(note)};
        stairs_.erase(stairs_.begin(), std::partition_point(stairs_.begin(), stairs_.end(),
                                                            [&](const Held& held) { return held.end <= anchor; }));
        const auto notLower = std::partition_point(stairs_.begin(), stairs_.end(),
                                                   [&](const Held& held) { return held.pitch >= added.pitch; });
        if (notLower != stairs_.begin() && std::prev(notLower)->end >= added.end) return;
        const auto first = firstAtOrBelow(added.pitch);
        const auto last =
            std::partition_point(first, stairs_.cend(), [&](const Held& held) { return held.end <= added.end; });
        stairs_.insert(stairs_.erase(first, last), added);
    }

private:
    struct Held {
        std::int64_t pitch;
        Tick end;
    };

    std::vector<Held>::const_iterator firstAtOrBelow(std::int64_t pitch) const {
        return std::partition_point(stairs_.cbegin(), stairs_.cend(),
                                    [&](const Held& held) { return held.pitch > pitch; });
    }

    std::vector<Held> stairs_;  ///< By pitch from the highest down, and so by end from the earliest on.
};

/// The melody so far, and whether the top note of a polyphonic cluster carries it on.
class MelodyLine {
public:
    explicit MelodyLine(std::optional<std::int64_t> split) : split_(split) {}

    bool continuesWith(const RVVelNote& top, bool inChord, Tick anchor, const RVVMeter& meter) const {
        if (!begun_ || anchor - end_ >= 2 * meter.barLen) return true;
        if (!split_) return top.pitch >= lastPitch_ - kLargestFall;
        if (top.pitch >= *split_) return true;
        // Into the low register only as a close continuation that does not look like a passing bass note.
        const bool follows = 2 * (anchor - end_) < meter.beatLen;
        const bool near = top.pitch >= lastPitch_ - kLargestFallIntoLowRegister && top.pitch >= upperPitch_ - kOctave;
        return follows && near && (inChord || kTenths * top.len >= kHeldTenths * meter.beatLen);
    }

    void take(const RVVelNote& note) {
        end_ = begun_ ? std::max(end_, endOf(note)) : endOf(note);
        lastPitch_ = note.pitch;
        if (!begun_ || !split_ || note.pitch >= *split_) upperPitch_ = note.pitch;
        begun_ = true;
    }

    /// The silence between the melody so far and `note`; none before its first note.
    std::optional<Tick> restBefore(const RVVelNote& note) const {
        return begun_ ? std::optional(note.pos - end_) : std::nullopt;
    }

private:
    std::optional<std::int64_t> split_;
    bool begun_ = false;
    Tick end_ = 0;
    std::int64_t lastPitch_ = 0;
    std::int64_t upperPitch_ = 0;  ///< The last melody pitch in the upper register.
};

bool endsPhrase(std::optional<Tick> rest, Tick at, const RVVTimeline& timeline) {
    if (!rest || *rest <= 0) return false;
    const double nearlyABeat = kPhraseRestBeats * static_cast<double>(rvvMeter(timeline.signatures, at).beatLen);
    return static_cast<double>(*rest) >= std::min(ticksOf(kPhraseRestMs, timeline.tempo, at), nearlyABeat);
}

std::vector<RVVelRole> findMelody(Notes notes, const Clusters& clusters, const RVVTimeline& timeline) {
    const bool polyphonic = isPolyphonic(notes, clusters);
    MelodyLine line(polyphonic ? findSplit(notes, clusters.notes) : std::nullopt);
    HeldNotes held;
    std::int64_t phrase = 0;
    std::vector<RVVelRole> roles(notes.size());
    for (std::size_t cluster = 0; cluster < clusters.anchors.size(); ++cluster) {
        const IndexSpan members = clusters.notes[cluster];
        const Tick anchor = clusters.anchors[cluster];
        const RVVelNote& top = notes[members.front()];
        const bool continues =
            !polyphonic || line.continuesWith(top, members.size() > 1, anchor, rvvMeter(timeline.signatures, anchor));
        if (continues && !held.cover(top, anchor)) {
            if (endsPhrase(line.restBefore(top), top.pos, timeline)) ++phrase;
            roles[members.front()] = {.lead = true, .phrase = phrase};
            line.take(top);
        }
        for (const std::size_t index : members) held.add(notes[index], anchor);
    }
    return roles;
}

}  // namespace

RVVRoles rvvRoles(std::span<const RVVelNote> notes, const RVVTimeline& timeline) {
    Indices order = orderBy(notes.size(), [&](std::size_t index) {
        return std::pair{notes[index].pos, -notes[index].pitch};
    });
    Clusters clusters = findClusters(notes, order, timeline.tempo);
    std::vector<RVVelRole> roles = findMelody(notes, clusters, timeline);
    Indices clusterOf(notes.size());
    for (std::size_t cluster = 0; cluster < clusters.notes.size(); ++cluster) {
        for (const std::size_t index : clusters.notes[cluster]) clusterOf[index] = cluster;
    }
    return {.order = std::move(order),
            .clusters = std::move(clusters.notes),
            .clusterOf = std::move(clusterOf),
            .roles = std::move(roles)};
}

}  // namespace rilvo
