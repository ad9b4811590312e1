// The cases of core.json.
#include <algorithm>
#include <string_view>
#include <utility>

#include <fmt/core.h>

#include "engine/model/grouping.hpp"
#include "engine/model/time_base.hpp"
#include "engine/quantize/process.hpp"
#include "suites/cases/edge_cases.hpp"
#include "suites/cases/multi_case.hpp"
#include "suites/cases/music_case.hpp"
#include "suites/cases/settings.hpp"
#include "suites/cases/stress_case.hpp"
#include "suites/golden/case_sets.hpp"

namespace rilvo::suites {
namespace {

using veltrain::VRng;

constexpr std::uint64_t kCoreState = 0x9839D89F20D59DA2;
constexpr std::uint64_t kOnsetState = 0xD749ECFFBE683B5E;

constexpr std::int64_t kMusicCases = 600;
constexpr std::int64_t kMultiCases = 200;
constexpr std::int64_t kStressCases = 300;

// The common form of the bench cases: one tempo from beat 0 on and one time signature. The two
// functions below start from it and change single fields.
CoreCase variantOf(const BenchCase& take, std::string_view variant, RVMode mode) {
    return {.name = fmt::format("{}/{}", take.name, variant),
            .notes = take.notes,
            .tempo = {{.beat = 0.0, .bpm = take.tempo}},
            .ts = {kDefaultTimeSig},
            .mode = mode,
            .legatoKeep = true};
}

/// Later in the song, with gaps in the selection, and slowing down after two bars.
CoreCase shiftedVariant(VRng& rng, const BenchCase& take) {
    // A shift by whole notes keeps each note's place within its whole note. It is drawn before the
    // selection, and that order fixes both.
    const Tick shift = rng.between(1, 200) * kWholeNote;
    CoreCase variant = variantOf(take, "starts-shift-random", RVMode::starts);
    variant.notes = selectedAtRandom(shifted(take.notes, shift), 0.7, rng);
    // Added after the entry at beat 0, so the beats ascend. A take at 120 goes on at 108 from
    // eight beats after the shift.
    variant.tempo.push_back({.beat = toBeats(shift) + 8.0, .bpm = take.tempo * 0.9});
    return variant;
}

CoreCase partialVariant(const BenchCase& take) {
    CoreCase variant = variantOf(take, "full-part-nolegato", RVMode::full);
    variant.notes = middleHalf(take.notes);
    variant.legatoKeep = false;
    return variant;
}

std::vector<CoreCase> benchVariants(VRng& rng, std::span<const BenchCase> bench) {
    std::vector<CoreCase> cases;
    for (std::size_t index = 0; index < bench.size(); ++index) {
        const BenchCase& take = bench[index];
        cases.push_back(variantOf(take, "starts", RVMode::starts));
        cases.push_back(variantOf(take, "full", RVMode::full));
        // Takes 1, 3, 5 and so on are shifted and draw from the generator; the others draw
        // nothing.
        cases.push_back(index % 2 == 1 ? shiftedVariant(rng, take) : partialVariant(take));
    }
    return cases;
}

std::vector<CoreCase> coreCases(std::span<const BenchCase> bench) {
    VRng rng(kCoreState);
    std::vector<CoreCase> cases = benchVariants(rng, bench);
    append(cases, generated(kMusicCases, [&](auto index) { return musicCase(rng, index); }));
    // Combined cases are built from the takes, so without takes the set is left out and spends no
    // draw.
    if (!bench.empty()) append(cases, generated(kMultiCases, [&](auto index) { return multiCase(rng, bench, index); }));
    append(cases, generated(kStressCases, [&](auto index) { return stressCase(rng, index); }));
    append(cases, edgeCases());
    return cases;
}

/// Every fourth take as it was read; every other one of those with gaps in the selection.
Records rawTakeOnsets(VRng& rng, std::span<const BenchCase> bench) {
    Records records;
    for (std::size_t index = 0; index < bench.size(); index += 4) {
        const BenchCase& take = bench[index];
        // Of takes 0, 4, 8 and 12, this picks 4 and 12.
        const std::vector<RVCoreNote> notes = index % 8 == 4 ? selectedAtRandom(take.raw, 0.7, rng) : take.raw;
        records.push_back(jOnsets(take.name + "/raw", notes, take.tempo, kCommonTime));
    }
    return records;
}

/// The track of the first note, each note moved by up to a tick or so.
RawValue firstTrackOnsets(VRng& rng, const CoreCase& source) {
    constexpr double kBlurBeats = 0.002;
    std::vector<RVCoreNote> notes;
    for (const RVNote& note : source.notes) {
        // A skipped note spends no draw. `front` is called only inside the loop, so it is not
        // reached for an empty list.
        if (note.track != source.notes.front().track) continue;
        const double start = toBeats(note.pos) + rng.range(-kBlurBeats, kBlurBeats);
        // The end is measured from the moved start, so the blur shifts the note without changing
        // its length. A length of 0 or less counts as one tick.
        notes.push_back({.s = start,
                         .e = toBeats(std::max<Tick>(note.len, 1)) + start,
                         .p = note.pitch,
                         .v = static_cast<double>(note.vel) / kMaxVelocity,
                         .sel = note.sel});
    }
    // Only the first tempo is passed on; later changes are left out.
    const double bpm = source.tempo.empty() ? kDefaultBpm : source.tempo.front().bpm;
    using Signatures = std::span<const RVTimeSig>;
    return jOnsets(source.name + "/core", notes, bpm, source.ts.empty() ? kCommonTime : Signatures(source.ts));
}

}  // namespace

std::vector<CoreResult> coreResults(std::span<const BenchCase> bench) {
    std::vector<CoreResult> results;
    for (CoreCase& take : coreCases(bench)) {
        // The targets have to be computed before the next line moves the take away. The loop keeps
        // the temporary list alive until it ends, so its cases can be moved from.
        auto targets = rvProcess(take.notes, take.tempo, take.ts, take.mode, {.legatoKeep = take.legatoKeep});
        results.push_back({.c = std::move(take), .targets = std::move(targets)});
    }
    return results;
}

Records onsetRecords(std::span<const BenchCase> bench, std::span<const CoreResult> results) {
    VRng rng(kOnsetState);
    Records records = rawTakeOnsets(rng, bench);
    for (const CoreResult& result : results) {
        // The names pick the cases, so giving a case another prefix drops it from this set and
        // alters the draws of those after it.
        const bool wanted = result.c.name.starts_with("music/") || result.c.name.starts_with("edge/");
        if (wanted && !result.c.notes.empty()) records.push_back(firstTrackOnsets(rng, result.c));
    }
    return records;
}

}  // namespace rilvo::suites
