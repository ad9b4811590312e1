/*
 * Spells out small MIDI files byte by byte, each built around one reading rule or one kind of
 * damage. Sound files come from event lists that `trackChunk` encodes. Damaged ones either alter a
 * sound file, by cutting or relabelling it, or wrap raw track data that `trackChunk` would not
 * produce. `handSMFs` returns the sound files first and the damaged ones after them.
 */
#include <algorithm>
#include <cstddef>
#include <string_view>

#include "engine/model/grouping.hpp"
#include "suites/cases/raw_smf_writer.hpp"
#include "suites/cases/smf_cases.hpp"

namespace rilvo::suites {
namespace {

using midi::metaTempo;
using midi::metaTS;
using Events = std::vector<SEv>;

constexpr TrackStyle kRunning{.running = true};

/// Three quarter notes at 120 bpm in 4/4, ended in both ways that the format knows.
Events threeNotes() {
    return {{0, metaTempo(500000)},    {0, metaTS(4, 2)},         {0, {0x90, 0x3C, 0x64}},
            {480, {0x80, 0x3C, 0x00}}, {480, {0x90, 0x3E, 0x5A}}, {960, {0x90, 0x3E, 0x00}},
            {960, {0x90, 0x40, 0x50}}, {1440, {0x90, 0x40, 0x00}}};
}

Events threeNotesAt(std::int64_t division, Tick delay) {
    Events events = threeNotes();
    // Scales before dividing, to stay in whole ticks: tick 960 becomes 960 * 96 / 480 = 192 at
    // division 96. The delay also moves the tempo and signature, so with a delay of 1 nothing is
    // left at tick 0.
    for (SEv& event : events) event.tick = event.tick * division / rvPPQ + delay;
    return events;
}

Bytes singleTrackFile(const Events& events, TrackStyle style = {}) {
    return smfFile(0, rvPPQ, {trackChunk(events, style)});
}

Bytes chunk(std::string_view id, const Bytes& data) {
    Bytes bytes;
    midi::appendChunk(bytes, id, data);
    return bytes;
}

// The chunk's length matches `data` and no end-of-track event is added, so what is wrong lies in
// the data itself.
Bytes fileWithTrackData(const Bytes& data) {
    return smfFile(0, rvPPQ, {chunk(midi::kTrackChunk, data)});
}

Bytes relabelled(Bytes bytes, std::string_view id) {
    // Overwrites only as many bytes as `id` has, here the four of the chunk's name. `bytes` must
    // be at least that long. It is a copy, so the caller's file stays whole.
    std::copy(id.begin(), id.end(), bytes.begin());
    return bytes;
}

Bytes cutTo(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

std::vector<SMFCase> soundFiles() {
    // The second C starts at 100 while the first still sounds. Paired first in, first out, they
    // last 200 and 400 ticks; paired the other way, 500 and 100. The note on the second channel
    // must not be ended by the first channel's events.
    const Events overlapping{{0, {0x90, 0x3C, 0x64}},   {100, {0x90, 0x3C, 0x46}}, {200, {0x80, 0x3C, 0x00}},
                             {500, {0x90, 0x3C, 0x00}}, {500, {0x91, 0x3C, 0x21}}, {900, {0x81, 0x3C, 0x00}}};
    // At 480 the release comes before the new note, at 960 after it. The last release finds no
    // note left to end.
    const Events backToBack{{0, {0x90, 0x3C, 0x64}},   {480, {0x80, 0x3C, 0x00}}, {480, {0x90, 0x3C, 0x5A}},
                            {960, {0x90, 0x3E, 0x5A}}, {960, {0x80, 0x3C, 0x00}}, {1440, {0x80, 0x3E, 0x00}},
                            {1440, {0x80, 0x3E, 0x00}}};
    // The channel events share the status 0x90, so with `rsAfterMeta` the note at 20 is written
    // without it, right after the text.
    const Events aroundText{{0, {0x90, 0x3C, 0x64}},
                            {10, midi::metaText(midi::kMetaText, "x")},
                            {20, {0x90, 0x3E, 0x64}},
                            {480, {0x90, 0x3C, 0x00}},
                            {490, {0x90, 0x3E, 0x00}}};
    // The last delta is 2999990, which takes four bytes, as three hold no more than 2097151.
    const Events exclusive{{0, {0xF0, 0x03, 0x43, 0x10, 0xF7}},
                           {5, {0xF7, 0x02, 0x01, 0x02}},
                           {10, {0x90, 0x46, 0x46}},
                           {3000000, {0x80, 0x46, 0x00}}};
    // The C is never released, the E ends on the tick it starts, and the release at 240 has no
    // note.
    const Events unpaired{
        {0, {0x90, 0x3C, 0x64}}, {0, {0x90, 0x40, 0x64}}, {0, {0x90, 0x40, 0x00}}, {240, {0x80, 0x43, 0x00}}};
    const Events tied{
        {0, {0x90, 0x3C, 0x64}}, {0, {0x91, 0x3C, 0x32}}, {480, {0x80, 0x3C, 0x00}}, {480, {0x81, 0x3C, 0x00}}};

    // Listed out of order on purpose of the sort in `trackChunk`, which writes the tempo at 0
    // first.
    const Bytes conductor = trackChunk(Events{{1920, metaTempo(400000)}, {0, metaTempo(600000)}, {3840, metaTS(6, 3)}});
    // This track carries a signature and the next one a tempo, so reading those from the first
    // track alone would miss them.
    const Bytes low =
        trackChunk(Events{{960, metaTS(3, 2)}, {0, {0x90, 0x30, 0x40}}, {1920, {0x80, 0x30, 0x40}}}, kRunning);
    const Bytes high =
        trackChunk(Events{{2880, metaTempo(500000)}, {10, {0x95, 0x48, 0x01}}, {20, {0x95, 0x48, 0x00}}}, kRunning);
    return {
        {"simple-format0", singleTrackFile(threeNotes())},
        {"simple-running-status", singleTrackFile(threeNotes(), kRunning)},
        {"simple-div96", smfFile(0, 96, {trackChunk(threeNotesAt(96, 0), kRunning)})},
        {"simple-div1000", smfFile(1, 1000, {trackChunk(threeNotesAt(1000, 1))})},
        {"overlap-fifo-channels", singleTrackFile(overlapping, kRunning)},
        {"same-tick-off-on", singleTrackFile(backToBack)},
        {"format1-conductor", smfFile(1, rvPPQ, {conductor, low, high})},
        {"format2", smfFile(2, rvPPQ, {low, high})},
        {"running-status-across-meta", singleTrackFile(aroundText, {.running = true, .rsAfterMeta = true})},
        {"sysex-and-large-delta", singleTrackFile(exclusive)},
        {"unterminated-and-zero-length", singleTrackFile(unpaired)},
        {"ntr-smaller", smfFile(1, rvPPQ, {low, high}, 1)},
        {"no-end-of-track", singleTrackFile(threeNotes(), {.eot = false})},
        {"no-tracks", smfFile(1, rvPPQ, {})},
        {.name = "tie-two-channels", .bytes = singleTrackFile(tied), .ties = true},
    };
}

std::vector<SMFCase> damagedFiles() {
    // 0xE7 is -25 as a signed byte, and 0x28 is 40.
    constexpr std::int64_t kFrameDivision = 0xE728;  // 25 frames a second, 40 ticks each
    const Bytes track = trackChunk(threeNotes());
    const Bytes whole = smfFile(0, rvPPQ, {track});
    // Format 0, one track and division 480, then two bytes more than the usual six. The track
    // after it is sound.
    Bytes longHeader = chunk(midi::kHeaderChunk, {0x00, 0x00, 0x00, 0x01, 0x01, 0xE0, 0x00, 0x00});
    append(longHeader, track);
    // A header chunk takes 14 bytes, so 13 cannot hold one. Cutting 5 bytes off the end leaves the
    // chunk's stated length too large. In the raw data, 0x81 and 0x80 both announce a further byte
    // that does not come, and the meta event claims 9 bytes but has 1.
    return {
        {"error-too-short", cutTo(whole, 13)},
        {"error-not-midi", relabelled(whole, "RIFF")},
        {"error-smpte-division", smfFile(0, kFrameDivision, {track})},
        {"error-division-zero", smfFile(0, 0, {track})},
        {"error-bad-track-magic", smfFile(0, rvPPQ, {relabelled(track, "MTrX")})},
        {"error-truncated-chunk", cutTo(whole, whole.size() - 5)},
        {"error-missing-track", smfFile(1, rvPPQ, {track}, 2)},
        {"error-truncated-vlq", fileWithTrackData({0x81, 0x80})},
        {"error-truncated-event", fileWithTrackData({0x00, 0x90, 0x3C})},
        {"error-running-status-without-status", fileWithTrackData({0x00, 0x3C, 0x40, 0x00})},
        {"error-meta-too-long", fileWithTrackData({0x00, 0xFF, 0x01, 0x09, 0x41})},
        {"error-header-length-8", longHeader},
        {"error-unknown-chunk", smfFile(1, rvPPQ, {chunk("XFIH", {0x01, 0x02}), track})},
    };
}

}  // namespace

std::vector<SMFCase> handSMFs() {
    std::vector<SMFCase> files = soundFiles();
    append(files, damagedFiles());
    return files;
}

}  // namespace rilvo::suites
