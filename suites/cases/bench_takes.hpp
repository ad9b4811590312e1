// Recorded performances, read from the set files of a bench folder.
#pragma once

#include <string>
#include <vector>

#include "engine/model/note.hpp"
#include "engine/quantize/onset_quantizer.hpp"

namespace rilvo::suites {

struct BenchCase {
    std::string name;             ///< The stem of its set file, a slash, and its identifier.
    double tempo;                 ///< Quarter notes per minute.
    std::vector<RVCoreNote> raw;  ///< The notes as read, in beats, all selected.
    std::vector<RVNote> notes;    ///< The same notes in ticks, all selected, on track 0.
};

/// The takes of the four set files, in file order. A set that is missing or malformed, or holds a value beyond the
/// engine's limits, silently gives none; a member that is missing or of the wrong kind takes its default.
std::vector<BenchCase> loadBench(const std::string& folder);

}  // namespace rilvo::suites
