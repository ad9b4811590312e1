/*
 * Runs the golden export from start to end. The bench takes give the core results, and the plan,
 * feel and velocity sets are made from those; the steps of their planners are gathered for the
 * presets, which therefore come after all three. The last set takes nothing from the others. One
 * run object receives each file and keeps the account, so a failed write does not hold up the
 * later files.
 */
#include "suites/golden/export.hpp"

#include <algorithm>
#include <iterator>
#include <span>
#include <utility>
#include <vector>

#include <fmt/core.h>

#include "engine/daw/preset_writer.hpp"
#include "engine/model/grouping.hpp"
#include "platform/files.hpp"
#include "suites/cases/bench_takes.hpp"
#include "suites/golden/case_sets.hpp"
#include "suites/golden/export_run.hpp"

namespace rilvo::suites {
namespace {

using platform::printLine;

std::vector<BenchCase> readBench(const std::string& dir, platform::Words args) {
    const auto option = std::find(args.begin(), args.end(), "--bench");
    // The distance is 0 without the option and 1 when it is the last word with no folder behind
    // it; both fall back to the default folder.
    const bool given = std::distance(option, args.end()) >= 2;
    const std::string folder = given ? *std::next(option) : platform::joinPath(dir, "../../bench");
    std::vector<BenchCase> bench = loadBench(folder);
    printLine("bench: {} performances from {}", bench.size(), folder);
    return bench;
}

// Each of these lets go of its records once they are written, and returns what later files build on.

std::vector<CoreResult> writeCore(ExportRun& run, std::span<const BenchCase> bench) {
    std::vector<CoreResult> results = coreResults(bench);
    Records process = mapped(results, jCore);
    printLine("rvProcess: {} cases ({:.1f} s)", results.size(), run.seconds());
    Records onsets = onsetRecords(bench, results);
    // The counts are taken here because the next line moves the records away.
    const RawValue counts = jo({{"process", ji(std::ssize(process))}, {"onsets", ji(std::ssize(onsets))}});
    const ArrayMember arrays[] = {{"process", std::move(process)}, {"onsets", std::move(onsets)}};
    // The file description only views `arrays`, so they have to live until `write` returns.
    run.write({.name = "core.json", .scalars = {{"counts", counts}}, .arrays = arrays});
    return results;
}

StepList writePlan(ExportRun& run, PlanSets sets) {
    const ArrayMember arrays[] = {{"makePlan", std::move(sets.makePlan)}, {"simulate", std::move(sets.simulate)}};
    run.write({.name = "plan.json", .arrays = arrays});
    // A member of a parameter is not moved on return by itself; without std::move the steps would
    // be copied.
    return std::move(sets.steps);
}

StepList writeFeel(ExportRun& run, FeelSets sets) {
    const ArrayMember arrays[] = {{"feel", std::move(sets.feel)}, {"planOffsets", std::move(sets.planOffsets)}};
    run.write({.name = "feel.json", .arrays = arrays});
    return std::move(sets.steps);
}

StepList writeVelocity(ExportRun& run, VelocitySets sets) {
    const RawValue params = jo({{"trained", jParams(RVVelParams::trained)}, {"default", jParams(RVVelParams{})}});
    const ArrayMember arrays[] = {{"shape", std::move(sets.shape)}, {"planVelocities", std::move(sets.planVelocities)}};
    run.write({.name = "velocity.json", .scalars = {{"params", params}}, .arrays = arrays});
    return std::move(sets.steps);
}

void writePresets(ExportRun& run, Records steps) {
    const Members fixedPresets{{"markTicks", ji(rvMarkTicks)},
                               {"mark", js(rvMarkXML())},
                               {"unmark", js(rvUnmarkXML())},
                               {"idle", js(rvIdleXML())}};
    const ArrayMember arrays[] = {{"steps", std::move(steps)}};
    run.write({.name = "lexml.json", .scalars = fixedPresets, .arrays = arrays});
}

void writeSMF(ExportRun& run, SMFSets sets) {
    const ArrayMember arrays[] = {{"files", std::move(sets.files)}};
    // The count of refused files goes into the summary line, not into the written file.
    run.write({.name = "smf.json", .arrays = arrays, .remark = fmt::format("errors {}", sets.rejected)});
}

}  // namespace

bool goldenExport(const std::string& dir, platform::Words args) {
    ExportRun run(dir);
    // The takes are a temporary that lives until `writeCore` returns. The results are kept because
    // the next three sets read them.
    const std::vector<CoreResult> results = writeCore(run, readBench(dir, args));
    PlannedSteps planned;
    planned.targets = writePlan(run, planSets(results));
    planned.offsets = writeFeel(run, feelSets(results));
    planned.velocities = writeVelocity(run, velocitySets(results));
    writePresets(run, presetRecords(planned));
    writeSMF(run, smfSets());
    return run.finish();
}

}  // namespace rilvo::suites
