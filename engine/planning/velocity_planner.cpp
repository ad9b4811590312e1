/*
 * Turns the velocity changes wanted for single notes into a short list of steps that each add one
 * amount. Notes that a filter cannot tell apart become one class with one change, the classes are
 * ordered into steps, and the steps get their terms. The result is all or nothing: when no order
 * fits or the finished plan fails its check, the caller gets a plan without steps.
 */
#include "engine/planning/velocity_planner.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <tuple>
#include <utility>

#include "engine/model/grouping.hpp"
#include "engine/planning/look_alikes.hpp"
#include "engine/planning/pitch_index.hpp"
#include "engine/planning/velocity_order.hpp"
#include "engine/planning/velocity_safety.hpp"

namespace rilvo {
namespace {

using Notes = std::span<const RVVelPlanNote>;
using planning::Class;
using planning::orderVelocitySteps;
using planning::VelocityOrder;

// What is left of `delta` after clamping, so a note near the limit wants less than was asked. An
// unselected note wants 0 but still joins a class, because a filter may catch it too.
std::int64_t wantedChange(const RVVelPlanNote& note) {
    return note.selected ? clampVelocity(note.vel + note.delta) - note.vel : 0;
}

struct Classes {
    std::vector<Class> classes;
    Indices classOf;  ///< For each note.
};

Classes findClasses(Notes notes, bool velocityFilter) {
    const Partition lookAlikes = joinLookAlikes(PitchIndex(notes, &RVVelPlanNote::pos), [&](auto first, auto second) {
        return lengthsAlike(notes[first].len, notes[second].len);
    });
    // Look-alikes at velocities 60 and 80 are two classes with the velocity filter. Without it
    // they share the key 0 and form one class, as every term that catches one catches the other.
    const auto keyOf = [&](std::size_t note) {
        return std::pair{lookAlikes.setOf[note], velocityFilter ? notes[note].vel : 0};
    };
    Classes found{.classOf = Indices(notes.size())};
    found.classes.reserve(notes.size());
    for (const IndexSpan members : groupBy(notes.size(), keyOf)) {
        const std::size_t first = members.front();
        std::int64_t wanted = wantedChange(notes[first]);
        for (const std::size_t note : members) {
            wanted = sharedChange(wanted, wantedChange(notes[note]));
            found.classOf[note] = found.classes.size();
        }
        // `orderVelocitySteps` needs the classes of one set side by side. Without the filter a set
        // has a single class, so `vel` of its first note decides nothing.
        found.classes.push_back({.comp = lookAlikes.setOf[first], .vel = notes[first].vel, .wanted = wanted});
    }
    return found;
}

/// In playing order and without repeats. A note changes in one step at most, so its term tests its velocity as played.
std::vector<RVTerm> termsFor(Notes notes, IndexSpan members, bool velocityFilter) {
    std::vector<RVTerm> terms = mapped(members, [&](std::size_t note) {
        RVTerm term = lookAlikeTerm(notes[note].pos, notes[note].len, notes[note].pitch);
        if (velocityFilter) term.vel = notes[note].vel;
        return term;
    });
    std::sort(terms.begin(), terms.end(), [](const RVTerm& left, const RVTerm& right) {
        return std::tie(left.lo, left.pitch, left.lenLo, left.vel) <
               std::tie(right.lo, right.pitch, right.lenLo, right.vel);
    });
    // `unique` drops only neighbours, hence the sort before it.
    terms.erase(std::unique(terms.begin(), terms.end()), terms.end());
    return terms;
}

RVVelPlan emptyPlan(Notes notes) {
    return {.applied = std::vector<std::int64_t>(notes.size())};
}

RVVelPlan writePlan(Notes notes, IndexSpan classOf, const VelocityOrder& order, bool velocityFilter) {
    RVVelPlan plan = emptyPlan(notes);
    std::vector<std::pair<std::size_t, std::size_t>> memberships;
    memberships.reserve(notes.size());
    for (std::size_t note = 0; note < notes.size(); ++note) {
        const std::size_t step = order.stepOf[classOf[note]];
        if (step == kNone) continue;
        plan.applied[note] = order.deltas[step];
        memberships.emplace_back(step, note);
    }
    // All members of a step share its delta, so the first one's entry in `applied`, filled above,
    // gives the amount. No step is empty, since each takes at least one class.
    plan.steps = mapped(Groups(order.deltas.size(), memberships), [&](IndexSpan members) {
        return RVStep{.terms = termsFor(notes, members, velocityFilter),
                      .vel = RVOp::add(plan.applied[members.front()]),
                      .idx = {members.begin(), members.end()}};
    });
    return plan;
}

}  // namespace

RVVelPlan rvPlanVelocities(std::span<const RVVelPlanNote> notes, std::int64_t maxSteps, bool velocityFilter) {
    // Must precede the cast below, which would turn -1 into a huge step limit.
    if (maxSteps < 1) return emptyPlan(notes);
    const Classes found = findClasses(notes, velocityFilter);
    const std::optional<VelocityOrder> order = orderVelocitySteps(found.classes, static_cast<std::size_t>(maxSteps));
    if (!order) return emptyPlan(notes);
    RVVelPlan plan = writePlan(notes, found.classOf, *order, velocityFilter);
    if (!rvVelPlanIsSafe(notes, plan.steps, plan.applied)) return emptyPlan(notes);
    return plan;
}

}  // namespace rilvo
