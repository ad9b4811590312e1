// The cases of feel.json.
#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

#include <fmt/core.h>

#include "engine/model/arithmetic.hpp"
#include "engine/model/grouping.hpp"
#include "engine/model/time_base.hpp"
#include "suites/cases/feel_takes.hpp"
#include "suites/cases/plan_cases.hpp"
#include "suites/cases/settings.hpp"
#include "suites/golden/case_sets.hpp"

namespace rilvo::suites {
namespace {

using veltrain::VRng;

constexpr std::uint64_t kFeelState = 0x7099A8199F4B7DAE;

constexpr std::int64_t kPlannerCases = 1000;
constexpr std::int64_t kRandomCases = 1200;
constexpr std::size_t kSplitCases = 60;
constexpr std::size_t kMostQuantizedCases = 900;

/// Nearly a beat, far more than humanize ever asks for.
constexpr double kWildOffset = 430.0;

FeelCase inSteadyTime(const std::vector<RVFeelNote>& notes, double strength, double humanize) {
    return {.notes = notes,
            .tempo = {kSteadyTempo[0]},
            .timesig = {kCommonTime[0]},
            .strength = strength,
            .humanize = humanize};
}

void addPlan(FeelSets& sets, std::string_view name, std::span<const RVOffsetNote> notes, std::int64_t maxSteps) {
    sets.planOffsets.push_back(jPlanOffsets(name, notes, maxSteps, sets.steps));
}

void addFeelAndPlan(FeelSets& sets, std::string_view name, const FeelCase& take) {
    Answered feel = jFeel(name, take);
    sets.feel.push_back(std::move(feel.record));
    addPlan(sets, name, offsetInput(take.notes, feel.answer), kStepLimit);
}

/// A note on or just after a sixteenth or a triplet eighth. Wild ones lie further apart.
RVOffsetNote drawOffsetNote(VRng& rng, std::int64_t track, bool wild) {
    constexpr Tick kLengths[] = {60, 100, 120, 240, 480};
    const std::int64_t slot = rng.below(200) * (wild ? 4 : 1);
    const Tick grid = rng.chance(0.3) ? 160 : 120;
    const Tick len = rng.pick(kLengths);
    const std::int64_t compass = rng.chance(0.2) ? 3 : 30;
    const std::int64_t pitch = 48 + rng.below(compass);
    const double lean = rng.range(-1.0, 1.0);
    double reach = kWildOffset;
    if (!wild) reach = rng.chance(0.5) ? 25.0 : 70.0;
    const Tick pos = slot * grid + (rng.chance(0.3) ? 1 : 0);
    return {.pos = pos, .len = len, .pitch = pitch, .off = truncToInt(lean * reach), .track = track};
}

/// Every note on a track of its own, and in half the cases some unisons that want slightly different offsets.
std::vector<RVOffsetNote> drawOffsetNotes(VRng& rng, bool wild) {
    const std::int64_t count = rng.between(1, 120);
    auto notes = generated(count, [&](std::int64_t track) { return drawOffsetNote(rng, track, wild); });
    if (count < 5 || !rng.chance(0.5)) return notes;
    for (std::int64_t original = 0; original < std::min<std::int64_t>(count / 3, 10); ++original) {
        RVOffsetNote unison = notes[original];
        unison.off += rng.between(-4, 4);
        if (rng.chance(0.2)) ++unison.pos;
        unison.track = std::ssize(notes);
        notes.push_back(unison);
    }
    return notes;
}

void addPlannerCases(FeelSets& sets, VRng& rng) {
    constexpr std::int64_t kTightLimits[] = {1, 2, 4, 8};
    for (std::int64_t index = 0; index < kPlannerCases; ++index) {
        const std::vector<RVOffsetNote> notes = drawOffsetNotes(rng, /*wild=*/index % 10 == 0);
        const std::int64_t maxSteps = index % 7 == 0 ? rng.pick(kTightLimits) : kStepLimit;
        addPlan(sets, fmt::format("planalone/{}", index), notes, maxSteps);
    }
}

/// A phrased take has rests and some notes played exactly; a dense one has neither, but doubles across tracks.
std::vector<RVFeelNote> drawFeelNotes(VRng& rng, bool phrased) {
    Tick target = phrased ? rng.below(8) * (rvPPQ / 2) : rng.below(4) * rvPPQ;
    const std::int64_t tracks = rng.between(1, 3);
    std::vector<RVFeelNote> notes(static_cast<std::size_t>(rng.between(2, 41)));
    for (RVFeelNote& note : notes) {
        note.target = target;
        note.end = target + rng.pick(kFeelLengths);
        note.pitch = rng.between(60, phrased ? 64 : 63);
        note.played = phrased && rng.chance(0.5) ? target : playedNear(rng, target);
        note.track = rng.below(tracks);
        target += phrased ? rng.pick(kPhrasedSteps) : rng.pick(kDenseSteps);
    }
    if (!phrased) addDoubles(rng, notes);
    return notes;
}

FeelCase drawFeelCase(VRng& rng, bool phrased) {
    constexpr Tick kRestsBefore[] = {0, 120, 480, 1000};
    FeelCase take{.notes = drawFeelNotes(rng, phrased)};
    take.strength = rng.chance(0.3) ? 1.0 : rng.unit();
    if (!rng.chance(0.1)) take.humanize = phrased ? rng.unit() * 0.7 + 0.3 : rng.unit();
    take.timesig = randomTimesig(rng);
    take.tempo = randomTempo(rng);
    if (rng.chance(0.15)) take.before[0] = take.notes.front().target - rng.pick(kRestsBefore);
    return take;
}

void addRandomCases(FeelSets& sets, VRng& rng) {
    for (std::int64_t index = 0; index < kRandomCases; ++index) {
        addFeelAndPlan(sets, fmt::format("random/{}", index), drawFeelCase(rng, /*phrased=*/index % 3 == 2));
    }
}

void addSplitCases(FeelSets& sets, VRng& rng) {
    for (std::size_t index = 0; index < kSplitCases; ++index) {
        const SplitCase split = splitCase(rng, index);
        FeelCase take = inSteadyTime(split.notes, split.strength, split.humanize);
        take.timesig = {feelMeters[index % 4]};
        sets.feel.push_back(jFeel(fmt::format("split/{}/whole", index), take).record);
        take.notes.assign(split.tail().begin(), split.tail().end());
        take.before = split.beforeTail();
        sets.feel.push_back(jFeel(fmt::format("split/{}/second", index), take).record);
    }
}

/// All the music and combined takes, and every third of the other quantized takes.
void addQuantizedCases(FeelSets& sets, VRng& rng, std::span<const CoreResult> results) {
    constexpr double kStrengths[] = {1.0, 1.0, 0.75, 0.5, 0.25, 0.9};
    constexpr double kAmounts[] = {0.0, 0.25, 0.5, 0.75, 1.0, 0.33};
    Indices chosen = indicesWhere(results.size(), [&](std::size_t index) {
        const std::string_view name = results[index].c.name;
        const bool wanted = index % 3 == 0 || name.starts_with("music/") || name.starts_with("multi/");
        return wanted && !results[index].targets.empty();
    });
    chosen.resize(std::min(chosen.size(), kMostQuantizedCases));
    for (const std::size_t index : chosen) {
        FeelCase take = feelFromCore(results[index]);
        take.strength = rng.pick(kStrengths);
        take.humanize = rng.pick(kAmounts);
        addFeelAndPlan(sets, "core/" + results[index].c.name, take);
    }
}

void addScenario(FeelSets& sets, std::string_view name, const FeelScenario& scenario,
                 const std::vector<RVTimeSig>& timesig = {kDefaultTimeSig}) {
    for (const double humanize : {0.0, 0.2, 0.3, 0.5, 0.6, 0.7, 1.0}) {
        FeelCase take = inSteadyTime(scenario.notes, scenario.strength, humanize);
        take.timesig = timesig;
        addFeelAndPlan(sets, fmt::format("case{}/h{}", name, jd(humanize)), take);
    }
}

void addHandMadeCases(FeelSets& sets) {
    addScenario(sets, "A", doubledRepeatScenario());
    addScenario(sets, "B", doubledEndingScenario());
    addScenario(sets, "C", earlyUpbeatScenario());
    addScenario(sets, "D", legatoScaleScenario());
    addScenario(sets, "line8", eighthNotesScenario(), /*timesig=*/{});
    addScenario(sets, "hn", chordsScenario());
    addPlan(sets, "caseA2", offsetInput(doubledRepeatScenario().notes, kUnisonSplittingOffsets), kStepLimit);
    addFeelAndPlan(sets, "empty", inSteadyTime({}, /*strength=*/0.5, /*humanize=*/0.5));
}

}  // namespace

FeelSets feelSets(std::span<const CoreResult> results) {
    VRng rng(kFeelState);
    FeelSets sets;
    addPlannerCases(sets, rng);
    addRandomCases(sets, rng);
    addSplitCases(sets, rng);
    addQuantizedCases(sets, rng, results);
    addHandMadeCases(sets);
    return sets;
}

}  // namespace rilvo::suites
