// First stage: a track's notes, made safe and put in order.
//
// Notes of one pitch that were struck as one are joined under the first of them, their head. All later stages work on
// the heads and refer to them by their position in time order.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "engine/model/grouping.hpp"
#include "engine/model/time_base.hpp"
#include "engine/quantize/grid.hpp"
#include "engine/quantize/onset_quantizer.hpp"

namespace rilvo::quantize {

/// A note that already sits on a grid point.
struct Pin {
    GridPos position;
    double playedStart;  ///< As the caller gave it, so that it can be given back bit for bit.
};

/// A note together with its doubles. Times are beats from the grid's origin.
struct Head {
    std::size_t note;  ///< Index in the caller's list.
    double start;
    double end;               ///< After the longest duration among them.
    std::int32_t pitch;       ///< Held to ±100,000, so that a long take's heads take less room.
    bool selected;            ///< Any of them is.
    std::optional<Pin> pin;   ///< Of the first among them that has one.
    double earliestSelected;  ///< The starts of the selected ones.
    double latestSelected;

    double duration() const { return end - start; }
    bool movable() const { return selected && !pin; }
};

/// Where only some notes sit on the grid, some of those may do so by chance.
struct SoftPinCosts {
    double unpin;  ///< Of treating the note as played like any other.
    double keep;   ///< Of trusting its pin.
};

struct NoteLink {
    std::size_t head = kNone;    ///< None for a note that cannot be used.
    std::optional<GridPos> pin;  ///< The note's own.
};

struct Onsets {
    Grid grid;
    double mb;           ///< Beats per millisecond.
    double chordSpread;  ///< Notes this close are struck together, beats.
    double widestChord;  ///< Beats.
    bool fromSongStart;  ///< No note lies before beat 0, and none may be moved there.
    bool anySelected = false;
    std::vector<Head> heads;      ///< By start, then pitch.
    std::vector<NoteLink> links;  ///< Per input note.

    /// For the unselected and for the selected heads; nothing where pins are beyond doubt.
    std::array<std::optional<SoftPinCosts>, 2> softPins;

    const std::optional<SoftPinCosts>& softPinOf(const Head& head) const { return softPins[head.selected ? 1 : 0]; }
    bool hardPinned(const Head& head) const { return head.pin && !softPinOf(head); }

    /// The first of `members` that has a pin, if any has.
    const Head* firstPinned(IndexSpan members) const;
    bool sharePitch(IndexSpan some, IndexSpan others) const;

    /// `ms` in beats, with the tolerance that lets an equal time pass.
    double upTo(double ms) const { return ms * mb + kSameTime; }
};

/// Nothing when no note can be used. The result refers to `barLines`.
std::optional<Onsets> prepareOnsets(std::span<const RVCoreNote> notes, double tempo, const BarLines& barLines);

}  // namespace rilvo::quantize
