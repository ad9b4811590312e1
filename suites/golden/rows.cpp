/*
 * Turns the engine's notes, time maps, operations and steps into golden text: each row writer ties
 * the fields of a row in their output order for `jRows`, and `jStep` puts terms, operations and
 * indices together under fixed keys.
 */
#include "suites/golden/rows.hpp"

#include <tuple>

#include <fmt/core.h>

namespace rilvo::suites {
namespace {

// The tie holds references into `term`, so the term must outlive the row that is made from it.
auto jTerm(const RVTerm& term) {
    return std::tie(term.lo, term.hi, term.pitch, term.lenLo, term.lenHi, term.vel);
}

}  // namespace

RawValue jNotes(std::span<const RVNote> notes) {
    return jRows(notes,
                 [](auto& note) { return std::tie(note.pos, note.len, note.pitch, note.vel, note.sel, note.track); });
}

RawValue jTempo(std::span<const RVTempo> tempo) {
    return jRows(tempo, [](auto& change) { return std::tie(change.beat, change.bpm); });
}

RawValue jTS(std::span<const RVTimeSig> timesig) {
    return jRows(timesig, [](auto& change) { return std::tie(change.beat, change.num, change.den); });
}

RawValue jOp(const std::optional<RVOp>& op) {
    if (!op) return kNull;
    if (op->kind == RVOp::Kind::round) return fmt::format(R"(["round",{},{}])", op->c, op->g);
    // Whatever is neither `round` nor `fixed` is written as an add, so a new kind would need a
    // branch of its own.
    return fmt::format(R"(["{}",{}])", op->kind == RVOp::Kind::fixed ? "fixed" : "add", op->value);
}

RawValue jStep(const RVStep& step) {
    return jo({{"terms", jRows(step.terms, jTerm)},
               {"pos", jOp(step.pos)},
               {"len", jOp(step.len)},
               {"vel", jOp(step.vel)},
               {"idx", jai(step.idx)}});
}

RawValue jSteps(std::span<const RVStep> steps) {
    return jArray(steps, [](RawValue& text, const RVStep& step) { text += jStep(step); });
}

}  // namespace rilvo::suites
