// A drawn take with the settings to humanize it under.
#pragma once

#include <span>
#include <vector>

#include "engine/model/note.hpp"
#include "engine/shaping/humanize.hpp"
#include "suites/cases/plan_cases.hpp"

namespace rilvo::suites {

/// 4/4, 6/8, 3/4 and 12/8.
inline constexpr std::span<const RVTimeSig> feelTestMeters = std::span(feelMeters).first(4);

struct FeelTrial {
    std::vector<RVFeelNote> notes;
    std::vector<RVTempo> tempo;
    RVTimeSig meter;
    double strength;
    double humanize;

    RVFeelResult humanized() const { return rvFeelOffsetsDetailed(notes, tempo, {&meter, 1}, strength, humanize, {}); }
};

}  // namespace rilvo::suites
