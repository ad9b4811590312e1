// The stages of a correction, and how the whole grows with the awkward shapes that a take can have.
#include "bench/takes.hpp"
#include "engine/model/grouping.hpp"
#include "engine/model/midi_bytes.hpp"
#include "engine/model/smf_reader.hpp"
#include "engine/model/time_base.hpp"
#include "engine/quantize/process.hpp"
#include "engine/shaping/direct.hpp"
#include "engine/shaping/humanize.hpp"
#include "engine/shaping/velocity.hpp"
#include "platform/memory.hpp"

namespace rilvo::bench {
namespace {

constexpr std::int64_t kStageNotes = 10'000;

/// The notes one after the other, which is as much work to read as the take itself.
Bytes midiFileOf(const Take& take) {
    Bytes track;
    for (const RVNote& note : take.notes) {
        const auto pitch = static_cast<std::uint8_t>(note.pitch);
        track.insert(track.end(), {0, midi::kNoteOn, pitch, static_cast<std::uint8_t>(note.vel)});
        midi::appendVariableLength(track, note.len);
        track.insert(track.end(), {midi::kNoteOff, pitch, 0});
    }
    Bytes file = midi::fileHeader({.format = 0, .trackCount = 1, .division = rvPPQ});
    midi::appendChunk(file, midi::kTrackChunk, track);
    return file;
}

/// A tempo change at every note, to the note's pitch plus this many beats per minute: 81 to 128 bpm.
constexpr double kTempoAbovePitch = 40.0;

Take tempoOnEveryNote(std::int64_t noteCount) {
    Take take = playedTake(noteCount);
    const auto changeAt = [](const RVNote& note) {
        return RVTempo{toBeats(note.pos), kTempoAbovePitch + static_cast<double>(note.pitch)};
    };
    take.tempo = sortedByBeat<RVTempo>(mapped(take.notes, changeAt));
    return take;
}

Take signatureInEveryBar(std::int64_t noteCount) {
    Take take = playedTake(noteCount);
    while (take.timesig.back().beat < toBeats(take.notes.back().pos)) {
        const RVTimeSig last = take.timesig.back();
        take.timesig.push_back(
            {.beat = last.beat + static_cast<double>(last.num), .num = last.num == 4 ? 3 : 4, .den = 4});
    }
    return take;
}

/// Each track is a take of its own, so many short ones weigh what is done once per track.
Take tracksOfEightNotes(std::int64_t noteCount) {
    constexpr std::size_t kNotesPerTrack = 8;
    Take take = signatureInEveryBar(noteCount);
    for (std::size_t index = 0; index < take.notes.size(); ++index)
        take.notes[index].track = static_cast<std::int64_t>(index / kNotesPerTrack);
    return take;
}

/// `makeTake`'s take as the quantizer leaves it, which is what humanize and velocity shaping are given.
template <Take (*makeTake)(std::int64_t)>
Take quantizedTake(std::int64_t noteCount) {
    Take take = makeTake(noteCount);
    take.notes = rvComputeDirect(take.notes, take.tempo, take.timesig, {.mode = RVMode::full}).final;
    return take;
}

std::vector<RVVelNote> velocityNotesOf(const Take& take) {
    return mapped(take.notes, [](const RVNote& note) {
        return RVVelNote{.track = note.track, .pitch = note.pitch, .pos = note.pos, .len = note.len, .vel = note.vel};
    });
}

void parseSMF(benchmark::State& state) {
    const Bytes file = midiFileOf(playedTake(state.range(0)));
    for ([[maybe_unused]] auto run : state) benchmark::DoNotOptimize(rvParseSMF(file));
    countNotes(state);
}

void process(benchmark::State& state) {
    const Take take = playedTake(state.range(0));
    for ([[maybe_unused]] auto run : state) {
        benchmark::DoNotOptimize(rvProcess(take.notes, take.tempo, take.timesig, RVMode::full, {}));
    }
    countNotes(state);
}

template <Take (*makeTake)(std::int64_t)>
void humanize(benchmark::State& state) {
    const Take take = quantizedTake<makeTake>(state.range(0));
    const std::vector<RVFeelNote> notes = mapped(take.notes, [](const RVNote& note) {
        return RVFeelNote{.track = note.track,
                          .pitch = note.pitch,
                          .target = note.pos,
                          .played = note.pos,
                          .end = note.pos + note.len};
    });
    for ([[maybe_unused]] auto run : state) {
        benchmark::DoNotOptimize(rvFeelOffsets(notes, take.tempo, take.timesig, 0.7, 0.5, {}));
    }
    countNotes(state);
}

template <Take (*makeTake)(std::int64_t)>
void shapeVelocities(benchmark::State& state) {
    const Take take = quantizedTake<makeTake>(state.range(0));
    const std::vector<RVVelNote> notes = velocityNotesOf(take);
    for ([[maybe_unused]] auto run : state) {
        benchmark::DoNotOptimize(rvShapeVelocities(notes, take.tempo, take.timesig, 1.0, RVVelParams::trained));
    }
    countNotes(state);
}

/// A broken recording stacked on one tick, as a sequencer can leave it: every note selected, at velocity 100, over
/// the keys of a piano, each held a tick less than the one before. Velocity shaping hears one chord of them all.
Take chordOnOneTick(std::int64_t noteCount) {
    constexpr std::int64_t kLowestKey = 21;
    constexpr std::int64_t kKeys = 88;
    constexpr Tick kShortest = 120;
    Take take;
    for (std::int64_t index = 0; index < noteCount; ++index) {
        take.notes.push_back({.pos = 0,
                              .len = kShortest + noteCount - index,
                              .pitch = kLowestKey + index % kKeys,
                              .vel = 100,
                              .sel = true,
                              .track = 0});
    }
    return take;
}

/// The same pile without lengths, as drum triggers or a broken recording leave it: every note follows every other on
/// its tick in a legato line, but those of its own key.
Take zeroLengthPile(std::int64_t noteCount) {
    Take take = chordOnOneTick(noteCount);
    for (RVNote& note : take.notes) note.len = 0;
    return take;
}

void shapeChord(benchmark::State& state) {
    const Take take = chordOnOneTick(state.range(0));
    const std::vector<RVVelNote> notes = velocityNotesOf(take);
    for ([[maybe_unused]] auto run : state) {
        benchmark::DoNotOptimize(rvShapeVelocities(notes, take.tempo, take.timesig, 1.0, RVVelParams::trained));
    }
    countNotes(state);
}

/// Training shapes takes of this size hundreds of thousands of times, on all cores at once; shared state or heavy
/// allocation would show as a rate that does not grow with the threads.
constexpr std::int64_t kTrainingTakeNotes = 56;

void shapeTrainingTakes(benchmark::State& state) {
    const Take take = quantizedTake<playedTake>(kTrainingTakeNotes);
    const std::vector<RVVelNote> notes = velocityNotesOf(take);
    for ([[maybe_unused]] auto run : state) {
        benchmark::DoNotOptimize(rvShapeVelocities(notes, take.tempo, take.timesig, 1.0, RVVelParams::trained));
    }
    state.SetItemsProcessed(state.iterations() * kTrainingTakeNotes);
}

BENCHMARK(parseSMF)->Arg(kStageNotes)->Unit(benchmark::kMillisecond);
BENCHMARK(process)->Arg(kStageNotes)->Unit(benchmark::kMillisecond);
BENCHMARK(humanize<playedTake>)->Arg(kStageNotes)->Unit(benchmark::kMillisecond);
BENCHMARK(humanize<tempoOnEveryNote>)->Arg(kStageNotes)->Unit(benchmark::kMillisecond);
BENCHMARK(humanize<signatureInEveryBar>)->Arg(kStageNotes)->Unit(benchmark::kMillisecond);
BENCHMARK(shapeVelocities<playedTake>)->Arg(kStageNotes)->Unit(benchmark::kMillisecond);
BENCHMARK(shapeVelocities<tempoOnEveryNote>)->Arg(kStageNotes)->Unit(benchmark::kMillisecond);
BENCHMARK(shapeVelocities<signatureInEveryBar>)->Arg(kStageNotes)->Unit(benchmark::kMillisecond);
BENCHMARK(shapeChord)->Arg(12'500)->Arg(25'000)->Arg(50'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(shapeTrainingTakes)->ThreadRange(1, 8)->UseRealTime();

constexpr RVDirectSettings kAllStages{.mode = RVMode::full, .strength = 70, .humanize = 50, .velocity = 50};

template <Take (*makeTake)(std::int64_t)>
void correct(benchmark::State& state) {
    const Take take = makeTake(state.range(0));
    for ([[maybe_unused]] auto run : state) {
        benchmark::DoNotOptimize(rvComputeDirect(take.notes, take.tempo, take.timesig, kAllStages));
    }
    countNotes(state);
}

void fourfoldSizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(15'625)->Arg(62'500)->Arg(250'000)->Unit(benchmark::kMillisecond);
}

constexpr double kMebibyte = 1024.0 * 1024.0;

/// Every note an event of its own, and the most memory that the process has held: run by itself
/// (`--benchmark_filter=correctLongLine`), that is what the take and its correction take at most.
void correctLongLine(benchmark::State& state) {
    const Take take = eighthsTake(state.range(0));
    for ([[maybe_unused]] auto run : state) {
        benchmark::DoNotOptimize(rvComputeDirect(take.notes, take.tempo, take.timesig, kAllStages));
    }
    countNotes(state);
    state.counters["peak_MiB"] = static_cast<double>(platform::peakResidentBytes()) / kMebibyte;
}

BENCHMARK(correct<playedTake>)->Apply(fourfoldSizes)->Arg(1'000'000);
BENCHMARK(correctLongLine)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(correct<tempoOnEveryNote>)->Apply(fourfoldSizes);
BENCHMARK(correct<signatureInEveryBar>)->Apply(fourfoldSizes);
BENCHMARK(correct<tracksOfEightNotes>)->Apply(fourfoldSizes);
BENCHMARK(correct<zeroLengthPile>)->Apply(fourfoldSizes);

}  // namespace
}  // namespace rilvo::bench
