// A track as the quantizer's stages see it, so that a test can run one stage by itself and name the one that broke.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/quantize/events.hpp"

namespace rilvo::quantize::test {

/// At 120 bpm a millisecond is this many beats.
inline constexpr double kBeatsPerMs = 0.002;

inline RVCoreNote note(double start, double length, std::int64_t pitch, bool selected = true) {
    return {.s = start, .e = start + length, .p = pitch, .v = 0.7, .sel = selected};
}

/// Fast strokes that alternate between two pitches, `gaps` apart in turn, from beat 4.03 on: a trill when they are
/// even.
inline std::vector<RVCoreNote> alternating(std::size_t count, const std::vector<double>& gaps) {
    std::vector<RVCoreNote> notes;
    notes.reserve(count);
    double start = 4.03;
    for (std::size_t stroke = 0; stroke < count; ++stroke) {
        notes.push_back(note(start, 0.08, 62 + 2 * static_cast<std::int64_t>(stroke % 2)));
        start += gaps[stroke % gaps.size()];
    }
    return notes;
}

/// Lists of indices, which a matcher can show.
inline std::vector<Indices> listsOf(const Groups& groups) {
    std::vector<Indices> lists;
    for (const IndexSpan group : groups) lists.emplace_back(group.begin(), group.end());
    return lists;
}

/// The notes of one track at 120 bpm, prepared as the first stage leaves them. Its heads are in order of start, and
/// the bar before the first note is grid position 0.
class Take {
public:
    explicit Take(std::vector<RVCoreNote> notes, std::vector<RVTimeSig> timesig = {})
        : notes_(std::move(notes)),
          timesig_(std::move(timesig)),
          barLines_(timesig_),
          onsets_(*prepareOnsets(notes_, kBpm, barLines_)) {}
    Take(const Take&) = delete;
    Take& operator=(const Take&) = delete;

    const std::vector<RVCoreNote>& notes() const { return notes_; }
    const Onsets& onsets() const { return onsets_; }
    std::vector<Figure> figures() const { return findFigures(onsets_); }
    Chords chords() const { return findChords(onsets_, figures()); }
    /// Refers to the take, which must outlive it.
    Ctx events() const { return buildEvents(onsets_, chords()); }

    static constexpr double kBpm = 120.0;

private:
    std::vector<RVCoreNote> notes_;
    std::vector<RVTimeSig> timesig_;
    BarLines barLines_;
    Onsets onsets_;
};

}  // namespace rilvo::quantize::test
