// Reads the case file of the `golden` command, which docs/golden-check.md describes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/model/note.hpp"
#include "platform/json.hpp"

namespace rilvo::suites {

/// A note's index, its target start and its target length.
using TargetRow = std::array<std::int64_t, 3>;

struct CheckCase {
    std::size_t number;  ///< Its place in the file, where skipped cases count too.
    std::vector<RVNote> notes;
    std::vector<RVTempo> tempo;
    std::vector<RVTimeSig> timesig;
    RVMode mode;
    std::vector<TargetRow> targets;
    std::optional<std::int64_t> steps;
};

/// The cases that have a list of notes.
///
/// Nothing when `root` holds no list of cases, or one of them has a short or non-numeric row or a value beyond the
/// limits of limits.hpp.
std::optional<std::vector<CheckCase>> readCheckCases(platform::JsonValue root);

}  // namespace rilvo::suites
