// Public. The whole correction in one call: quantize, humanize, shape velocities.
//
// Tempo and signature changes go in ascending order of beat. The quantizer and humanize read the tempo list in the
// order given, and humanize the signatures too: a change takes effect once it and every change listed before it have
// been reached, so the same changes in another order can give another correction. Velocity shaping sorts copies of
// both lists, and the quantizer's bar lines a copy of the signatures.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/model/note.hpp"

namespace rilvo {

struct RVDirectSettings {
    RVMode mode = RVMode::starts;
    std::int64_t strength = 100;  ///< How far the notes move toward the grid, percent.
    std::int64_t humanize = 0;    ///< Amount of humanize timing, percent.
    std::int64_t velocity = 0;    ///< Amount of velocity shaping, percent.
    bool legatoKeep = true;       ///< As in `RVOptions`.

    /// Names the active settings: "starts + lengths · strength 80% · humanize 30%".
    std::string summary() const;
};

struct RVDirectResult {
    std::vector<RVNote> final;  ///< Every note in input order; only selected ones differ from the input.
    std::int64_t selected = 0;
    std::int64_t moved = 0;  ///< The selected notes whose start, length or velocity changed.
    std::string grids;       ///< Up to three grids, most used first: "1/16 + 1/8".
    std::string message;     ///< The status line for the musician.
};

/// Corrects the selected notes of a take. Never fails on values within the limits of limits.hpp.
RVDirectResult rvComputeDirect(std::span<const RVNote> notes, std::span<const RVTempo> tempo,
                               std::span<const RVTimeSig> timesig, const RVDirectSettings& settings);

}  // namespace rilvo
