/*
 * Turns the bytes of a MIDI file into a second one with the same notes and new velocities. Notes
 * are parsed, converted to the model's note type, shaped and then encoded; the new velocities stay
 * in a list of their own, matched to the notes by index, until the tracks are built. Failure comes
 * in two stages: unreadable input gives no copy at all, while content that the format cannot hold
 * gives a copy whose `file` carries the reason, which surfaces when it is saved.
 */
#include "veltrain/shape_file.hpp"

#include "engine/model/smf_reader.hpp"
#include "engine/model/time_base.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"

namespace rilvo::veltrain {
namespace {

RVVelNote velocityNote(const RVNote& note) {
    return {.track = note.track, .pitch = note.pitch, .pos = note.pos, .len = note.len, .vel = note.vel};
}

/// The copy states the tempo and the metre that the source only implies.
EncodedSMF encodeCopy(const RVSMF& source, std::span<const RVVelNote> notes, VelocitySpan velocities) {
    const std::vector<RVTempo> defaultTempo{kDefaultTempo};
    const std::vector<RVTimeSig> defaultTimesig{kDefaultTimeSig};
    const std::vector<MidiTrack> tracks = mapped(groupByTrack(notes), [&](IndexSpan members) {
        return MidiTrack{.name = fmt::format("Track {}", notes[members.front()].track),
                         .program = 0,
                         .notes = midiNotes(notes, velocities, members)};
    });
    // A default steps in only for an empty list; a source that names any tempo keeps exactly its
    // own.
    return encodeSMF(source.tempo.empty() ? defaultTempo : source.tempo,
                     source.timesig.empty() ? defaultTimesig : source.timesig, tracks);
}

}  // namespace

std::optional<ShapedCopy> shapedCopy(std::span<const std::uint8_t> source, double amount, const RVVelParams& params) {
    const Result<RVSMF, RVSMFError> content = rvParseSMF(source);
    if (!content) return std::nullopt;
    const std::vector<RVVelNote> notes = mapped(content->notes, velocityNote);
    const Velocities shaped = rvShapeVelocities(notes, content->tempo, content->timesig, amount, params);
    const auto isChanged = [&](std::size_t index) { return shaped[index] != notes[index].vel; };
    return ShapedCopy{.file = encodeCopy(*content, notes, shaped),
                      .notes = notes.size(),
                      .changed = indicesWhere(notes.size(), isChanged).size()};
}

bool vShapeFile(const std::string& path, double percent, const RVVelParams& params) {
    const std::optional<Bytes> source = platform::readBytes(path);
    const std::optional<ShapedCopy> copy = source ? shapedCopy(*source, percent / 100, params) : std::nullopt;
    if (!copy) {
        platform::printLine("Cannot read {}", path);
        return false;
    }
    const std::string target = platform::withoutExtension(path) + "-shaped.mid";
    // `saveSMF` has already printed the reason.
    if (!saveSMF(target, copy->file)) return false;
    // The report drops the fraction that the shaping used: 12.9 % is applied as 0.129 but shown as
    // 12.
    platform::printLine("{} notes, {} velocities changed (amount {} %) → {}", copy->notes, copy->changed,
                        truncToInt(percent), target);
    return true;
}

}  // namespace rilvo::veltrain
