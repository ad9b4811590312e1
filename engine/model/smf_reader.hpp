// Public. Reads Standard MIDI Files.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/model/note.hpp"
#include "engine/model/result.hpp"

namespace rilvo {

struct RVSMF {
    std::vector<RVNote> notes;       ///< Unselected, by track (the chunk's number), start, pitch and length.
    std::vector<RVTempo> tempo;      ///< By beat.
    std::vector<RVTimeSig> timesig;  ///< By beat. A denominator that no 64-bit integer holds reads as 0.
};

enum class RVSMFError {
    truncated,  ///< The data end inside a header, a chunk or an event, or a tick lies beyond `kValueLimit`.
    notMidi,    ///< A chunk of the wrong kind, a division that is 0 or counts frames, or data without a status.
};

/// The notes, tempi and signatures of a file, rescaled to 480 ticks per quarter note. Any bytes are safe to pass.
///
/// Note-offs end the oldest sounding note of their channel and pitch; a note that never ends is dropped. The reader is
/// strict: track chunks follow the first 14 bytes directly, and no other kind of chunk is skipped.
Result<RVSMF, RVSMFError> rvParseSMF(std::span<const std::uint8_t> data);

}  // namespace rilvo
