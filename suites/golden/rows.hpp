// The golden text of the engine's shared records.
#pragma once

#include <optional>
#include <span>

#include "engine/model/note.hpp"
#include "engine/planning/step.hpp"
#include "suites/golden/json_text.hpp"

namespace rilvo::suites {

/// Rows of [pos,len,pitch,vel,sel,track].
RawValue jNotes(std::span<const RVNote> notes);
/// Rows of [beat,bpm].
RawValue jTempo(std::span<const RVTempo> tempo);
/// Rows of [beat,num,den].
RawValue jTS(std::span<const RVTimeSig> timesig);

/// ["round",c,g], ["fixed",value], ["add",value] or null.
RawValue jOp(const std::optional<RVOp>& op);
/// {"terms":…,"pos":…,"len":…,"vel":…,"idx":…}, a term being [lo,hi,pitch,lenLo,lenHi,vel] with null for no test.
RawValue jStep(const RVStep& step);
RawValue jSteps(std::span<const RVStep> steps);

}  // namespace rilvo::suites
