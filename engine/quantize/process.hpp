// Public. Quantizes a take: played notes in, targets on an inferred grid out.
#pragma once

#include <span>
#include <vector>

#include "engine/model/note.hpp"

namespace rilvo {

/// One target per selected note, by ascending track and then by index.
///
/// Each track is quantized by itself, at the tempo of its first selected note, with its unselected notes within 16
/// beats as context. Doubled notes (one pitch, starts less than 3 ticks apart, on any tracks) get one common start and
/// keep their played lengths.
std::vector<RVTarget> rvProcess(std::span<const RVNote> notes, std::span<const RVTempo> tempo,
                                std::span<const RVTimeSig> timesig, RVMode mode, RVOptions options);

}  // namespace rilvo
