/*
 * Turns lists of events into the bytes of a MIDI file without checking them. `trackChunk` sorts
 * and encodes one track, and `smfFile` puts the header before finished chunks, whose bytes it
 * copies unchanged.
 */
#include "suites/cases/raw_smf_writer.hpp"

#include <cstddef>
#include <iterator>

#include "engine/model/grouping.hpp"

namespace rilvo::suites {

Bytes trackChunk(std::span<const SEv> events, TrackStyle style) {
    // Status bytes have their top bit set, so 0 matches none and the first event is written in
    // full.
    constexpr std::uint8_t kNoStatus = 0;
    Bytes data;
    Tick previousTick = 0;
    std::uint8_t runningStatus = kNoStatus;
    for (const std::size_t next : orderBy(events.size(), [&](std::size_t index) { return events[index].tick; })) {
        const SEv& event = events[next];
        const std::uint8_t status = event.bytes.front();
        const bool statusImplied = style.running && status == runningStatus;
        midi::appendVariableLength(data, event.tick - previousTick);
        data.insert(data.end(), event.bytes.begin() + (statusImplied ? 1 : 0), event.bytes.end());
        previousTick = event.tick;
        // Channel messages lie below 0xF0. Other events leave the running status alone or, without
        // `rsAfterMeta`, clear it, so the next channel event spells out its status.
        if (status < midi::kSystemExclusive) {
            runningStatus = status;
        } else if (!style.rsAfterMeta) {
            runningStatus = kNoStatus;
        }
    }
    if (style.eot) midi::appendEndOfTrack(data);
    Bytes chunk;
    midi::appendChunk(chunk, midi::kTrackChunk, data);
    return chunk;
}

Bytes smfFile(std::int64_t format, std::int64_t division, const std::vector<Bytes>& tracks,
              std::optional<std::int64_t> ntr) {
    Bytes file =
        midi::fileHeader({.format = format, .trackCount = ntr.value_or(std::ssize(tracks)), .division = division});
    for (const Bytes& track : tracks) append(file, track);
    return file;
}

}  // namespace rilvo::suites
