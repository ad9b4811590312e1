// Reads the case file of `enginecalc`: takes in the workstation's terms, each with the settings of one correction.
//
// {"cases": [{"name": "...", "notes": [[id, track, pitch, unused, pos, len, vel, sel], ...],
//             "tempo": [[tick, bpm], ...], "timesig": [[tick, num, den], ...],
//             "settings": {"mode": "full", "strength": 100, "humanize": 0, "velocity": 0, "legato": true}}, ...]}
//
// Every member of a case may be missing. Integers may come as numbers, booleans or strings of decimal digits; a value
// of any other form counts as missing: 0, "", no rows, and for a bpm 120. The settings read as the musician's: a
// missing strength is 0, not 100.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/model/note.hpp"
#include "engine/model/result.hpp"
#include "engine/shaping/direct.hpp"
#include "platform/json.hpp"

namespace rilvo::cli {

struct CalcCase {
    std::string name;
    std::vector<std::int64_t> ids;  ///< The caller's identifier of each note, in the order of `notes`.
    std::vector<RVNote> notes;      ///< In the order of the file, selected or not.
    std::vector<RVTempo> tempo;
    std::vector<RVTimeSig> timesig;
    RVDirectSettings settings;
};

/// Why a case file was refused.
struct CalcRefusal {
    /// Where and what, as "case 2, notes row 5: pitch 1e+20 does not fit 64 bits", counting from 0. Empty for a
    /// file that holds no list of cases at all.
    std::string reason;
};

/// Refuses a row that is too short, a number that does not fit 64 bits where an integer is read, and a value beyond
/// the limits of limits.hpp, so that every case it returns is safe to correct.
Result<std::vector<CalcCase>, CalcRefusal> readCalcCases(platform::JsonValue root);

}  // namespace rilvo::cli
