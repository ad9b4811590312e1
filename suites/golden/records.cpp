#include "suites/golden/records.hpp"

#include <cstddef>
#include <tuple>
#include <utility>

#include <fmt/core.h>

#include "engine/model/grouping.hpp"
#include "suites/golden/rows.hpp"

namespace rilvo::suites {
namespace {

/// The text of `steps`, which then move to the end of `planned`.
RawValue jPlannedSteps(std::string_view name, std::vector<RVStep> steps, StepList& planned) {
    RawValue text = jSteps(steps);
    for (std::size_t place = 0; place < steps.size(); ++place) {
        planned.push_back({.name = fmt::format("{}/step{}", name, place), .step = std::move(steps[place])});
    }
    return text;
}

RawValue jRoles(const veltrain::Selection& take) {
    const std::vector<RVVelRole> roles = rvVelocityRoles(take.notes, take.tempo, take.timesig);
    return jRows(roles, [](auto& role) { return std::tie(role.lead, role.phrase); });
}

}  // namespace

RawValue jCore(const CoreResult& result) {
    const auto targetRow = [](auto& target) { return std::tie(target.index, target.tpos, target.tlen, target.grid); };
    return jo({{"name", js(result.c.name)},
               {"mode", js(rvModeText(result.c.mode))},
               {"legatoKeep", jb(result.c.legatoKeep)},
               {"tempo", jTempo(result.c.tempo)},
               {"timesig", jTS(result.c.ts)},
               {"notes", jNotes(result.c.notes)},
               {"targets", jRows(result.targets, targetRow)}});
}

RawValue jOnsets(std::string_view name, std::span<const RVCoreNote> notes, double bpm,
                 std::span<const RVTimeSig> timesig) {
    const auto noteRow = [](auto& note) { return std::tie(note.s, note.e, note.p, note.v, note.sel); };
    const auto infoRow = [](auto& onset) { return std::tie(onset.s, onset.group, onset.grid, onset.grace); };
    const std::vector<RVCoreInfo> info = rvQuantizeOnsetsInfo(notes, bpm, timesig);
    return jo({{"name", js(name)},
               {"tempo", jd(bpm)},
               {"timesig", jTS(timesig)},
               {"notes", jRows(notes, noteRow)},
               {"info", jRows(info, infoRow)},
               {"endsStarts", jad(rvPlanEnds(notes, info, bpm, RVMode::starts, {.legatoKeep = true}))},
               {"endsFull", jad(rvPlanEnds(notes, info, bpm, RVMode::full, {.legatoKeep = true}))},
               {"endsFullNoLegato", jad(rvPlanEnds(notes, info, bpm, RVMode::full, {.legatoKeep = false}))}});
}

Members jSim(std::span<const RVSimNote> truth, std::span<const RVStep> steps) {
    const auto truthRow = [](auto& note) { return std::tie(note.pos, note.len, note.pitch, note.vel); };
    const auto timingRow = [](auto& note) { return std::tie(note.pos, note.len); };
    const auto fullRow = [](auto& note) { return std::tie(note.pos, note.len, note.vel); };
    return {{"truth", jRows(truth, truthRow)},
            {"simulate", jRows(rvSimulate(truth, steps), timingRow)},
            {"simulateFull", jRows(rvSimulateFull(truth, steps), fullRow)}};
}

RawValue jMakePlan(std::string_view name, std::span<const RVPlanNote> notes, std::span<const RVSimNote> truth,
                   StepList& planned) {
    const auto noteRow = [](auto& note) { return std::tie(note.pos, note.len, note.pitch, note.tpos, note.tlen); };
    std::vector<RVStep> steps = rvMakePlan(notes);
    Members simulations = jSim(truth, steps);
    Members members{{"name", js(name)},
                    {"notes", jRows(notes, noteRow)},
                    {"steps", jPlannedSteps(name, std::move(steps), planned)}};
    append(members, std::move(simulations));
    return jo(members);
}

RawValue jPlanOffsets(std::string_view name, std::span<const RVOffsetNote> notes, std::int64_t maxSteps,
                      StepList& planned) {
    const auto noteRow = [](auto& note) { return std::tie(note.pos, note.len, note.pitch, note.off, note.track); };
    RVOffsetPlan plan = rvPlanOffsets(notes, maxSteps);
    return jo({{"name", js(name)},
               {"input", jRows(notes, noteRow)},
               {"maxSteps", ji(maxSteps)},
               {"steps", jPlannedSteps(name, std::move(plan.steps), planned)},
               {"applied", jai(plan.applied)},
               {"keptOnGrid", ji(plan.keptOnGrid)},
               {"fits", jb(plan.fits)}});
}

RawValue jPlanVel(std::string_view name, std::span<const RVVelPlanNote> notes, std::int64_t maxSteps,
                  bool velocityFilter, StepList& planned) {
    const auto noteRow = [](auto& note) {
        return std::tie(note.pos, note.len, note.pitch, note.vel, note.delta, note.selected);
    };
    RVVelPlan plan = rvPlanVelocities(notes, maxSteps, velocityFilter);
    return jo({{"name", js(name)},
               {"notes", jRows(notes, noteRow)},
               {"maxSteps", ji(maxSteps)},
               {"velocityFilter", jb(velocityFilter)},
               {"steps", jPlannedSteps(name, std::move(plan.steps), planned)},
               {"applied", jai(plan.applied)}});
}

FeelCase feelFromCore(const CoreResult& result) {
    FeelCase take{.tempo = result.c.tempo, .timesig = result.c.ts};
    take.notes = mapped(result.targets, [&](const RVTarget& target) {
        const RVNote& note = result.c.notes[target.index];
        return RVFeelNote{.track = note.track,
                          .pitch = note.pitch,
                          .target = target.tpos,
                          .played = note.pos,
                          .end = target.tpos + target.tlen};
    });
    take.before = rvEarlierEnds(result.c.notes, take.notes);
    return take;
}

Answered jFeel(std::string_view name, const FeelCase& take) {
    const auto noteRow = [](auto& note) {
        return std::tie(note.track, note.pitch, note.target, note.played, note.end);
    };
    const auto beforeRow = [](auto& entry) { return std::tie(entry.first, entry.second); };
    const RVFeelResult feel =
        rvFeelOffsetsDetailed(take.notes, take.tempo, take.timesig, take.strength, take.humanize, take.before);
    return {.record = jo({{"name", js(name)},
                          {"notes", jRows(take.notes, noteRow)},
                          {"tempo", jTempo(take.tempo)},
                          {"timesig", jTS(take.timesig)},
                          {"strength", jd(take.strength)},
                          {"humanize", jd(take.humanize)},
                          {"before", jRows(take.before, beforeRow)},
                          {"offsets", jai(feel.offsets)},
                          {"settled", ji(feel.settled)}}),
            .answer = feel.offsets};
}

Answered jShape(std::string_view name, const veltrain::Selection& take, Shaping shaping) {
    const auto noteRow = [](auto& note) { return std::tie(note.track, note.pitch, note.pos, note.len, note.vel); };
    const RVVelParams params = shaping.trained ? RVVelParams::trained : RVVelParams{};
    const std::vector<std::int64_t> shaped =
        rvShapeVelocities(take.notes, take.tempo, take.timesig, shaping.amount, params);
    return {.record = jo({{"name", js(name)},
                          {"notes", jRows(take.notes, noteRow)},
                          {"tempo", jTempo(take.tempo)},
                          {"timesig", jTS(take.timesig)},
                          {"amount", jd(shaping.amount)},
                          {"params", js(shaping.trained ? "trained" : "default")},
                          {"out", jai(shaped)},
                          {"roles", shaping.roles ? jRoles(take) : kNull}}),
            .answer = shaped};
}

RawValue jParams(const RVVelParams& params) {
    return jo(mapped(rvVelParamFields, [&](const RVVelParamField& field) {
        return Member{field.name, jd(params.*field.member)};
    }));
}

}  // namespace rilvo::suites
