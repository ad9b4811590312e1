// Writes Standard MIDI Files as told, also unusual and damaged ones, to try the reader on.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/model/midi_bytes.hpp"
#include "engine/model/note.hpp"

namespace rilvo::suites {

struct SEv {
    Tick tick;    ///< From the start of the track, in the file's own ticks; not negative.
    Bytes bytes;  ///< The whole event without its delta time, status byte first.
};

struct TrackStyle {
    bool running = false;      ///< Leaves out the status byte of a channel event that repeats the one before.
    bool rsAfterMeta = false;  ///< Lets that status run on across meta and system-exclusive events.
    bool eot = true;           ///< Closes the track with its end-of-track event.
};

/// A track chunk with `events` by tick; those of one tick keep their order.
Bytes trackChunk(std::span<const SEv> events, TrackStyle style = {});

/// A header and `tracks`, which need not be well-formed chunks. The header counts `ntr` tracks if that is given.
Bytes smfFile(std::int64_t format, std::int64_t division, const std::vector<Bytes>& tracks,
              std::optional<std::int64_t> ntr = std::nullopt);

}  // namespace rilvo::suites
