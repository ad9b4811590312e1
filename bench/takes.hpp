// The material that the benchmarks work on.
#pragma once

#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/model/note.hpp"

namespace rilvo::bench {

struct Take {
    std::vector<RVNote> notes;
    std::vector<RVTempo> tempo{{.beat = 0.0, .bpm = 110.0}};
    std::vector<RVTimeSig> timesig{{.beat = 0.0, .num = 4, .den = 4}};
};

/// One track of sloppy piano playing, all selected: a line in eighths, sixteenths and triplets over chords.
Take playedTake(std::int64_t noteCount);

/// One track of a single line, all selected: one note per onset, an eighth apart and up to 20 ticks off either way,
/// pitches 48 to 84. Every note is an event of its own, which makes the most events of a take of its size.
Take eighthsTake(std::int64_t noteCount);

/// Reports notes per second for a benchmark whose argument is its number of notes.
inline void countNotes(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace rilvo::bench
