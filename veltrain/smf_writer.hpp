// Writes notes as a Standard MIDI File that any sequencer loads.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model/midi_bytes.hpp"
#include "engine/model/note.hpp"
#include "engine/model/result.hpp"
#include "veltrain/velocities.hpp"

namespace rilvo::veltrain {

struct MidiNote {
    Tick pos;
    Tick len;            ///< Written as at least 1.
    std::int64_t pitch;  ///< Its low seven bits are written.
    std::int64_t vel;    ///< Brought within 1...127.
};

struct MidiTrack {
    std::string name;
    std::int64_t program;  ///< Brought within 0...127.
    std::vector<MidiNote> notes;
};

/// The `chosen` of `notes`, each with its entry of `velocities` in place of its own.
std::vector<MidiNote> midiNotes(std::span<const RVVelNote> notes, VelocitySpan velocities, IndexSpan chosen);

/// The bytes of a file, or the reason why the format cannot hold its content. The reason never dangles.
using EncodedSMF = Result<Bytes, std::string_view>;

/// A format 1 file at 480 ticks per quarter note: a conductor track, then `tracks`, all on the first channel.
///
/// Fails on a gap beyond the largest delta time (a note that ends beyond 64 bits leaves one), more than 65534 tracks,
/// or a tempo or signature out of range.
EncodedSMF encodeSMF(std::span<const RVTempo> tempo, std::span<const RVTimeSig> timesig,
                     std::span<const MidiTrack> tracks);

/// Creates or replaces the file at `path`, whole or not at all, as `platform::writeFile` does. On failure it prints
/// "Cannot write ..." with the reason and returns false; when the failure is the encoding's, `path` is not touched.
bool saveSMF(const std::string& path, const EncodedSMF& file);

/// `encodeSMF`, then `saveSMF`.
inline bool vWriteSMF(const std::string& path, std::span<const RVTempo> tempo, std::span<const RVTimeSig> timesig,
                      std::span<const MidiTrack> tracks) {
    return saveSMF(path, encodeSMF(tempo, timesig, tracks));
}

}  // namespace rilvo::veltrain
