// The first half of humanize: the offset that each note would like, judged from its own track.
#pragma once

#include <span>
#include <vector>

#include "engine/model/time_base.hpp"
#include "engine/shaping/humanize.hpp"

namespace rilvo {

/// The metre as humanize feels it, in ticks. It differs from `RVVMeter` in what counts as compound and in how it
/// treats signatures that make no sense; golden files record both.
struct FeelMeter {
    Tick start;   ///< Of the bar.
    Tick length;  ///< Of the bar; at least 1.
    Tick beat;    ///< 0 for a denominator beyond 1920, whose bars last one tick.
    Tick sub;     ///< The beat's first subdivision.
};

FeelMeter meterAt(const SignatureMap& signatures, Tick tick);

struct FeelAmounts {
    double strength;  ///< 0...1.
    double humanize;  ///< 0...1.
};

struct FirstOffset {
    Tick offset;
    Tick floor;    ///< The lowest offset that the note may be given later; at most 0.
    Tick ceiling;  ///< The highest; at least 0.
    bool anchor;   ///< The note opens a phrase, so other notes should give way to it.
};

/// One entry per note.
std::vector<FirstOffset> firstOffsets(std::span<const RVFeelNote> notes, const TempoMap& tempo,
                                      const SignatureMap& signatures, FeelAmounts amounts, const RVEarlierEnds& before);

}  // namespace rilvo
