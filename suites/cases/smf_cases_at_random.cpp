/*
 * Draws a whole MIDI file from one generator. `randomSMF` settles the division, format and track
 * style, then lets a `TrackComposer` per track gather events, which `trackChunk` sorts and encodes
 * before `smfFile` joins the chunks. The composers share the generator, so a draw added, dropped
 * or moved in one of them changes the tracks after it as well. For a given composer, the header
 * and the playing must be added before its chunk is taken.
 */
#include <algorithm>
#include <initializer_list>
#include <span>
#include <utility>

#include <fmt/core.h>

#include "engine/model/arithmetic.hpp"
#include "suites/cases/raw_smf_writer.hpp"
#include "suites/cases/smf_cases.hpp"

namespace rilvo::suites {
namespace {

using veltrain::VRng;

// Repeated entries raise the odds of a value: 480 fills three of the eleven places.
constexpr std::int64_t kDivisions[] = {480, 480, 480, 96, 960, 384, 1000, 120, 7, 25, 192};
constexpr std::int64_t kOpeningTempi[] = {500000, 400000, 666667, 352941, 1000000, 300000};  ///< Microseconds a beat.
constexpr std::uint8_t kOpeningNumerators[] = {4, 3, 6, 7, 5, 12, 2};
// The format stores a denominator as a power of two: 2 stands for 4, 3 for 8 and 4 for 16.
constexpr std::uint8_t kOpeningExponents[] = {2, 2, 3, 1, 4};
constexpr std::uint8_t kLaterNumerators[] = {4, 3, 6, 7, 5, 9};
constexpr std::uint8_t kLaterExponents[] = {2, 3};
// The 0.0 does not stack chords on one tick by itself, since `drawStep` raises it to 1 tick.
constexpr double kStepBeats[] = {0.25, 0.5, 0.5, 1.0, 1.0 / 3.0, 0.0, 2.0};
constexpr double kLengthBeats[] = {0.2, 0.45, 0.9, 1.05, 2.5, 0.0};
constexpr std::int64_t kControllers[] = {1, 7, 11, 64};  ///< Modulation, volume, expression, sustain.

constexpr std::int64_t kChannelCount = 16;
constexpr std::int64_t kMiddleC = 60;
constexpr std::int64_t kReleaseVelocity = 64;

// The sum works because a channel message keeps its channel in the low four bits, which are 0 in
// `kind`: 0x90 and channel 5 give 0x95. `channel` must stay within 0 to 15.
Bytes message(std::uint8_t kind, std::int64_t channel, std::initializer_list<std::int64_t> data) {
    Bytes bytes{static_cast<std::uint8_t>(kind + channel)};
    for (const std::int64_t value : data) bytes.push_back(static_cast<std::uint8_t>(value));
    return bytes;
}

/// Collects the events of one track, in no particular order of time.
class TrackComposer {
public:
    TrackComposer(VRng& rng, std::int64_t division) : rng_(rng), division_(division) {}

    /// The track's name, tempi and signatures, now and then with a tempo of 0 or one that is a byte short.
    void addHeader(std::int64_t track) {
        add(0, midi::metaText(midi::kMetaTrackName, fmt::format("Track {}", track)));
        if (rng_.chance(0.9)) add(0, midi::metaTempo(rng_.pick(kOpeningTempi)));
        if (rng_.chance(0.8)) add(0, drawSignature(kOpeningNumerators, kOpeningExponents));
        for (std::int64_t changes = rng_.between(0, 4); changes > 0; --changes) {
            // Changes fall on whole beats, and two may share one. Events of one tick keep the
            // order in which they were added.
            const Tick tick = division_ * rng_.between(1, 64);
            if (rng_.chance(0.6)) {
                add(tick, midi::metaTempo(rng_.between(200'000, 1'500'000)));
            } else {
                add(tick, drawSignature(kLaterNumerators, kLaterExponents));
            }
        }
        if (rng_.chance(0.1)) add(division_, midi::metaTempo(0));
        // The length byte says 2 and two bytes follow, so a reader that goes by the length still
        // finds the next event, although a tempo takes three.
        if (rng_.chance(0.1)) add(division_, {midi::kMeta, midi::kMetaTempo, 2, 0x07, 0xA1});
    }

    void addPlaying() {
        const Bytes generalMidiOn{midi::kSystemExclusive, 5, 0x7E, 0x7F, 0x09, 0x01, midi::kSystemExclusiveEscape};
        // Has to precede the `send` calls below, which put their messages on this channel.
        channel_ = rng_.below(kChannelCount);
        if (rng_.chance(0.7)) send(0, midi::kProgramChange, {drawDataByte()});
        if (rng_.chance(0.3)) add(0, generalMidiOn);
        // Multiplies before it halves, so an odd division loses at most half a tick: 3 half beats
        // at division 7 give 21 / 2 = 10.
        Tick tick = rng_.between(0, 4) * division_ / 2;
        for (std::int64_t chords = rng_.between(1, 60); chords > 0; --chords) {
            // A step can be negative. At tick 0, a step of 1 nudged by -3 would lead to tick -2,
            // for which no delta time can be written.
            tick = std::max<Tick>(0, tick + drawStep());
            addChord(tick);
        }
        const bool strayNoteOff = rng_.chance(0.05);
        if (strayNoteOff) send(tick + 5, midi::kNoteOff, {kMiddleC, kReleaseVelocity});
    }

    Bytes chunk(TrackStyle style) const { return trackChunk(events_, style); }

private:
    Bytes drawSignature(std::span<const std::uint8_t> numerators, std::span<const std::uint8_t> exponents) {
        // Two statements fix the order of the draws, which the arguments of one call would leave
        // to the compiler.
        const std::uint8_t num = rng_.pick(numerators);
        const std::uint8_t denExp = rng_.pick(exponents);
        return midi::metaTS(num, denExp);
    }

    Tick drawStep() {
        // Truncates to whole ticks: a third of a beat at division 7 is 2.33, hence 2.
        const Tick step = std::max<Tick>(1, truncToInt(rng_.pick(kStepBeats) * division_));
        // The nudge can outweigh a short step and move the next chord before this one.
        // `trackChunk` puts the events in order later.
        return rng_.chance(0.3) ? step + rng_.between(-3, 3) : step;
    }

    /// Mostly a single note, otherwise a stack of major thirds.
    void addChord(Tick tick) {
        const std::int64_t size = rng_.chance(0.2) ? rng_.between(2, 4) : 1;
        const std::int64_t root = rng_.between(36, 84);
        // The highest voice is 84 + 4 * 3 = 96, well within the 127 that a data byte holds.
        for (std::int64_t voice = 0; voice < size; ++voice) addNote(tick, root + 4 * voice);
        addGestures(tick, root);
        if (rng_.chance(0.03)) add(tick, midi::metaText(midi::kMetaText, "txt"));
        // At division 480 the second stroke comes 60 ticks after the first, while a note of 0.2
        // beats lasts about 96. The root then overlaps itself if both strokes are on the same
        // channel.
        const bool struckAgain = rng_.chance(0.08);
        if (struckAgain) {
            send(tick + division_ / 8, midi::kNoteOn, {root, drawVelocity()});
            send(tick + division_, midi::kNoteOff, {root, kReleaseVelocity});
        }
    }

    void addNote(Tick tick, std::int64_t pitch) {
        // One note in ten draws its own channel. Its release below uses the same one, or the two
        // would not pair up.
        const std::int64_t channel = rng_.chance(0.1) ? rng_.below(kChannelCount) : channel_;
        add(tick, message(midi::kNoteOn, channel, {pitch, drawVelocity()}));
        const Tick written = truncToInt(rng_.pick(kLengthBeats) * division_);
        // Keeps the end from falling before the start: 0.2 beats at division 7 is 1 tick, and a
        // nudge of -2 would make it -1. At length 0 the release still follows its note-on, being
        // added later at the same tick.
        const Tick end = tick + std::max<Tick>(0, written + rng_.between(-2, 2));
        const bool neverEnds = rng_.chance(0.05);
        // Leaves before the form of the release is drawn, so such a note also takes fewer draws.
        if (neverEnds) return;
        if (rng_.chance(0.5)) {
            // A note-on of velocity 0 counts as a note-off in MIDI.
            add(end, message(midi::kNoteOn, channel, {pitch, 0}));
        } else {
            add(end, message(midi::kNoteOff, channel, {pitch, drawDataByte()}));
        }
    }

    /// The channel messages that a reader has to step over.
    void addGestures(Tick tick, std::int64_t pitch) {
        if (rng_.chance(0.15)) {
            const std::int64_t controller = rng_.pick(kControllers);
            send(tick + 1, midi::kController, {controller, drawDataByte()});
        }
        if (rng_.chance(0.05)) send(tick, midi::kChannelPressure, {drawDataByte()});
        if (rng_.chance(0.05)) {
            const std::int64_t fine = drawDataByte();
            const std::int64_t coarse = drawDataByte();
            // Pitch bend sends its low seven bits first.
            send(tick, midi::kPitchBend, {fine, coarse});
        }
        if (rng_.chance(0.03)) send(tick, midi::kKeyPressure, {pitch, drawDataByte()});
    }

    std::int64_t drawDataByte() { return rng_.between(0, midi::kLargestDataByte); }
    std::int64_t drawVelocity() { return rng_.between(kMinVelocity, kMaxVelocity); }

    void add(Tick tick, Bytes bytes) { events_.push_back({.tick = tick, .bytes = std::move(bytes)}); }
    void send(Tick tick, std::uint8_t kind, std::initializer_list<std::int64_t> data) {
        add(tick, message(kind, channel_, data));
    }

    // Held by reference: a copy would give each track of a file the same sequence again.
    VRng& rng_;
    std::int64_t division_;
    std::int64_t channel_ = 0;
    std::vector<SEv> events_;
};

/// Two notes that differ in velocity alone.
Bytes tieTrack(std::int64_t division) {
    // Used twice below, one release for each of the two notes, so that their lengths match too.
    const Bytes release = message(midi::kNoteOff, 0, {kMiddleC, 0});
    const SEv events[] = {{0, message(midi::kNoteOn, 0, {kMiddleC, 100})},
                          {0, message(midi::kNoteOn, 0, {kMiddleC, 50})},
                          {division, release},
                          {division, release}};
    return trackChunk(events);
}

}  // namespace

SMFCase randomSMF(VRng& rng, std::int64_t index) {
    const std::int64_t division = rng.pick(kDivisions);
    const std::int64_t format = index % 5 == 0 ? 0 : 1;
    const std::int64_t trackCount = format == 0 ? 1 : rng.between(1, 4);
    TrackStyle style;
    style.running = rng.chance(0.6);
    // Draws only if `running` is set, as `&&` stops early. Swapping the operands would shift the
    // draws that follow.
    style.rsAfterMeta = style.running && rng.chance(0.3);

    std::vector<Bytes> tracks;
    for (std::int64_t track = 0; track < trackCount; ++track) {
        // Only the first of several tracks can be without notes, and only for it is this chance
        // drawn.
        const bool conductsOnly = track == 0 && trackCount > 1 && rng.chance(0.7);
        TrackComposer composer(rng, division);
        if (track == 0 || rng.chance(0.2)) composer.addHeader(track);
        if (!conductsOnly) composer.addPlaying();
        tracks.push_back(composer.chunk(style));
    }
    // Drawn after the other tracks are finished, so the extra track leaves their content as it
    // was.
    const bool ties = rng.chance(0.1);
    if (ties) tracks.push_back(tieTrack(division));
    return {.name = fmt::format("random/{}", index), .bytes = smfFile(format, division, tracks), .ties = ties};
}

}  // namespace rilvo::suites
