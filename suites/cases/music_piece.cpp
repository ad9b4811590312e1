/*
 * Draws the frame that all parts of a piece share. The bars come first, because the tempo changes
 * are placed on them; sway and swing follow and depend on neither. Bars are positioned in ticks,
 * metre and tempo entries in beats.
 */
#include "suites/cases/music_piece.hpp"

#include <cstdint>
#include <span>

namespace rilvo::suites {
namespace {

using veltrain::VRng;

constexpr Metre kMetres[] = {{4, 4}, {4, 4}, {3, 4}, {2, 4}, {6, 8}, {9, 8}, {12, 8},
                             {5, 4}, {7, 8}, {5, 8}, {2, 2}, {7, 4}, {3, 8}, {6, 4}};
constexpr std::int64_t kSilentBarCounts[] = {0, 0, 1, 2, 5, 17};
constexpr double kWobbleDepths[] = {0.0, 0.0, 0.02, 0.04, 0.08};
constexpr double kSwingRatios[] = {0.5, 0.5, 0.58, 0.62, 0.667, 0.7};

void addSection(std::vector<Bar>& bars, Bar first, std::int64_t barCount) {
    for (std::int64_t bar = 0; bar < barCount; ++bar) {
        bars.push_back({.start = first.start + bar * first.length(), .metre = first.metre});
    }
}

void drawForm(VRng& rng, Piece& piece) {
    Bar opening{.start = 0, .metre = rng.pick(kMetres)};
    // Silent bars are counted in the opening metre, whose signature still stands at beat 0: five
    // of them in 3/4 put the first bar at beat 15.
    opening.start = rng.pick(kSilentBarCounts) * opening.length();
    piece.timesig.push_back(opening.metre.at(0.0));
    addSection(piece.bars, opening, rng.between(2, 5));
    if (!rng.chance(0.35)) return;
    const Bar change{.start = piece.bars.back().end(), .metre = rng.pick(kMetres)};
    piece.timesig.push_back(change.metre.at(toBeats(change.start)));
    addSection(piece.bars, change, rng.between(1, 4));
}

double toHundredths(double bpm) {
    return std::round(bpm * 100.0) / 100.0;
}

void addTempoJumps(VRng& rng, std::span<const Bar> bars, std::vector<RVTempo>& tempo) {
    // Skips the first bar, so `bars` must not be empty. Each factor applies to the opening tempo,
    // so jumps do not build up: from 100 bpm they stay within 80 and 125.
    for (const Bar& bar : bars.subspan(1)) {
        if (!rng.chance(0.3)) continue;
        const double factor = rng.range(0.8, 1.25);
        tempo.push_back({.beat = toBeats(bar.start), .bpm = toHundredths(tempo.front().bpm * factor)});
    }
}

/// One percent faster, or slower, with every quarter note.
void addTempoRamp(VRng& rng, std::span<const Bar> bars, std::vector<RVTempo>& tempo) {
    const double factor = rng.chance(0.5) ? 1.01 : 0.99;
    double beat = toBeats(bars.front().start);
    while (beat < toBeats(bars.back().end())) {
        beat += 1.0;
        // Built on the previous entry, so the change compounds: 100, 101, 102.01. The longest
        // piece, nine bars of 7/4, takes 63 steps, which end near 1.87 or 0.53 times the opening
        // tempo.
        tempo.push_back({.beat = beat, .bpm = factor * tempo.back().bpm});
    }
}

std::vector<RVTempo> drawTempo(VRng& rng, std::span<const Bar> bars) {
    std::vector<RVTempo> tempo{{.beat = 0.0, .bpm = toHundredths(rng.range(52.0, 196.0))}};
    const double kind = rng.unit();
    if (kind < 0.25) {
        addTempoJumps(rng, bars, tempo);
    } else if (kind < 0.4) {
        addTempoRamp(rng, bars, tempo);
    }
    return tempo;
}

}  // namespace

Piece drawPiece(VRng& rng) {
    Piece piece{};
    drawForm(rng, piece);
    piece.tempo = drawTempo(rng, piece.bars);
    piece.wobble.depth = rng.pick(kWobbleDepths);
    piece.wobble.period = rng.range(3.0, 9.0);
    piece.wobble.phase = rng.range(0.0, 6.28);
    piece.swing = rng.pick(kSwingRatios);
    return piece;
}

}  // namespace rilvo::suites
