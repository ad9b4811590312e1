// The tuning of the onset quantizer. A cost is a negative log-likelihood: one more makes a reading e times less likely.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rilvo::quantize {

struct Params {
    // Places inside the beat.
    double c_half = 0.8;   ///< Cost of the off-beat eighth.
    double c_16 = 2.0;     ///< Cost of a sixteenth.
    double c_32 = 4.3;     ///< Cost of a thirty-second.
    double c_trip = 1.3;   ///< Cost of an eighth triplet.
    double c_sext = 2.75;  ///< Cost of a sixteenth triplet.

    // Steps from one event to the next.
    double c_sw = 1.6;           ///< Cost of switching between straight and triplet grid across beats.
    double c_sw_in = 4.4;        ///< Cost of that switch inside one beat.
    double c_start_t = 1.5;      ///< Cost of beginning on the triplet grid.
    double c_phase = 3.25;       ///< Margin by which the grid shifted by an eighth must win.
    double c_iso = 3.0;          ///< Cost of reaching a thirty-second or sixteenth triplet by a long step.
    double c_iso_post = 3.0;     ///< Cost of leaving one by a long step.
    double c_lone = 1.5;         ///< Cost of an eighth triplet that is both reached and left by a long step.
    double c_merge_lo = 0.6;     ///< Cost of two overlapping events on one grid point.
    double c_merge_hi = 5.0;     ///< Cost of two separate events on one grid point.
    double c_merge_same = 60.0;  ///< Cost of what is all but forbidden: merging one pitch, breaking a grace chain.

    // The player's offset: how early or late the playing runs against the grid.
    double off_mu = -10.0;     ///< Expected offset, ms. Players anticipate.
    double off_sd0 = 29.0;     ///< Spread of that expectation, ms.
    double q_drift = 65.0;     ///< Growth of the offset's variance, ms² per beat.
    double late0 = 24.0;       ///< Offset from which lateness costs, ms.
    double late_sd = 15.0;     ///< Spread of that cost, ms.
    double early0 = -65.0;     ///< Offset from which earliness costs, ms.
    double early_sd = 12.0;    ///< Spread of that cost, ms.
    double late0_lat = 78.0;   ///< `late0` for a take recorded with latency, ms.
    double late_sd_lat = 6.0;  ///< `late_sd` for such a take, ms.
    double c_lat = 2.0;        ///< Margin by which latency must win as an explanation.
    double huber = 3.0;        ///< Standard deviations from which a timing error counts as an outlier.

    // The search.
    double beam = 30.0;  ///< Paths within this cost of the best stay alive.
    int n_refine = 2;    ///< Most refinement passes.

    // What a note's duration says about the step after it.
    double dur_f = 1.08;         ///< A note may be held this many times its written length.
    double dur_margin = 10.0;    ///< And this much longer, ms.
    double dur_sd = 20.0;        ///< Spread of played durations, ms.
    double dur_max = 8.0;        ///< Largest cost of a step that is too short for the note.
    double gate_w = 1.0;         ///< Weight of the articulation cost.
    std::size_t gate_min_n = 6;  ///< Fewest steps from which the player's articulation is learnt.
    double gate_s_min = 0.08;    ///< Least spread of the articulation, as a log ratio.
    double gate_cap = 4.0;       ///< Largest cost of a note held longer than usual.
    double gate_cap_rest = 1.5;  ///< Largest cost of one held shorter: a rest may follow.

    // Learning which places the piece uses.
    double style_a = 8.0;    ///< Number of events that the prior costs are worth.
    double style_max = 2.0;  ///< Largest adjustment of a place's cost.

    // Chords, doubles and rolls.
    double ch_t1 = 21.0;      ///< Notes this close are struck together, ms.
    double dup_ms = 12.0;     ///< Notes of one pitch this close are one note, ms.
    double ch_t2 = 38.0;      ///< Widest spread of a chord, ms.
    double roll_block = 6.0;  ///< Notes this close are a block chord and never a roll, ms.
    double roll_gap = 90.0;   ///< Largest step inside a roll, ms.
    double roll_tot = 200.0;  ///< Longest roll, ms.
    double roll_cont = 1.5;   ///< A like note within this many of its steps makes a roll an arpeggio.
    double ch_alpha = 0.25;   ///< A chord's time lies this share of the way from its first start to its mean.

    // Nachschlag: an event that trails on the grid point of the one before.
    double nach_cost = 5.0;      ///< Its cost.
    double nach_cost_sus = 3.0;  ///< Its cost when both events are sustained.
    double nach_sus = 4.0;       ///< Sustained is held for this many times the figure's length.
    double nach_slope = 2.0;     ///< Further cost of a gap of `nach_ref`; it grows with the square.
    double nach_ref = 60.0;      ///< ms.
    double nach_gap = 90.0;      ///< Largest gap, ms.
    double nach_tot = 200.0;     ///< Longest figure on one grid point, ms.
    std::int64_t nach_iv = 3;    ///< Least interval of its steps, semitones.
    std::size_t nach_tones = 3;  ///< Fewest notes of the figure.

    // Grace notes.
    double gr_dur = 90.0;             ///< Longest grace note, ms.
    double gr_gap = 80.0;             ///< Longest gap from a grace note to its main note, ms.
    double gr_gap_beats = 0.18;       ///< The same in beats; the shorter holds.
    double gr_ratio = 2.0;            ///< The main note lasts at least this many times as long.
    std::int64_t gr_pitch = 12;       ///< Largest interval to the main note, semitones.
    std::int64_t gr_step = 2;         ///< Largest interval that is a step and not a leap, semitones.
    double gr_ov = 40.0;              ///< Longest overlap with the main note, ms.
    int gr_chain = 3;                 ///< Most grace notes in a chain.
    std::int64_t gr_chain_pitch = 2;  ///< Largest interval inside a chain, semitones.
    double gr_chain_gap = 1.25;       ///< A chain lasts at most this many of the longest gaps.
    double gr_stream = 2.0;           ///< Gaps within this ratio before and after make a grace part of an even stream.
    double c_grace = 8.0;             ///< Cost of giving a possible grace note no grid point.
    double c_grace2 = 4.0;            ///< `c_grace` for the later notes of a chain.

    // Trills and other ornament runs.
    double orn_beats = 0.105;  ///< Largest step inside a run, beats.
    std::size_t orn_min = 8;   ///< Fewest notes, entry and exit included.
    double orn_reg = 1.5;      ///< Largest ratio between two steps.
    double orn_entry = 1.5;    ///< Entry and exit lie within this many of the largest steps.
};

inline constexpr Params kParams;

/// A note is never pulled further than this from where it was played.
inline constexpr double kMaxMoveMs = 220.0;

/// A grace note or an ornament keeps at least this many beats from the note that it leads to or comes from.
inline constexpr double kGraceClearance = 0.01;

}  // namespace rilvo::quantize
