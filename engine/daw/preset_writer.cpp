/*
 * Turns an edit step, or one of three fixed tasks, into the text of a preset. Each public function
 * fills an `LEGen` of its own, first with the filter and then with the actions, and finally moves
 * it into `document()`. That order is binding: `LEGen` takes everything from the first action
 * onward for actions, so a condition written later would end up in the wrong list. The constants
 * below tie each note property to its class name and to the kinds of value it is written with.
 */
#include "engine/daw/preset_writer.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <utility>

#include "engine/daw/preset_objects.hpp"

namespace rilvo {
namespace {

constexpr LETested kStartTest{.className = "lePositionTarget", .kind = LEValue::time};
constexpr LETested kPitchTest{.className = "leValue1Target", .kind = LEValue::pitch};
constexpr LETested kLengthTest{.className = "leLengthTarget", .kind = LEValue::timeDifference};
constexpr LETested kVelocityTest{.className = "leValue2Target", .kind = LEValue::velocity};

// A start is set to a point in time but shifted by a difference, so its two kinds differ; a length
// is a difference in both cases.
constexpr LEChanged kStart{.className = "leActionTargetStart",
                           .type = 4000,
                           .amountKind = LEValue::timeDifference,
                           .valueKind = LEValue::time};
constexpr LEChanged kLength{.className = "leActionTargetLength",
                            .type = 4001,
                            .amountKind = LEValue::timeDifference,
                            .valueKind = LEValue::timeDifference};
constexpr LEChanged kVelocity{
    .className = "leActionTargetValue2", .type = 4003, .amountKind = LEValue::velocity, .valueKind = LEValue::velocity};

// Enough room for a term with every test, and for all that surrounds the terms, so that the text never has to move.
constexpr std::size_t kBytesPerTerm = 12'000;
constexpr std::size_t kBytesAroundTerms = 16'000;

void alsoRequire(LEGen& preset, const LETested& property, LEComparison comparison, std::int64_t value) {
    preset.tok(LEToken::both);
    preset.condition(property, comparison, value);
}

void writeTerm(LEGen& preset, const RVTerm& term) {
    preset.tok(LEToken::open);
    // A range of one tick needs a single test: 480 to 480 becomes "equal 480", while 480 to 960
    // becomes "at least 480 and at most 960".
    if (term.lo == term.hi) {
        preset.condition(kStartTest, LEComparison::equal, term.lo);
    } else {
        preset.condition(kStartTest, LEComparison::atLeast, term.lo);
        alsoRequire(preset, kStartTest, LEComparison::atMost, term.hi);
    }
    if (term.pitch) alsoRequire(preset, kPitchTest, LEComparison::equal, *term.pitch);
    if (term.lenLo && term.lenHi) {
        alsoRequire(preset, kLengthTest, LEComparison::atLeast, *term.lenLo);
        alsoRequire(preset, kLengthTest, LEComparison::atMost, *term.lenHi);
    }
    if (term.vel) alsoRequire(preset, kVelocityTest, LEComparison::equal, *term.vel);
    preset.tok(LEToken::close);
}

/// The event is a note and (term or term or ...).
void writeFilter(LEGen& preset, std::span<const RVTerm> terms) {
    preset.fTypeNote();
    preset.tok(LEToken::both);
    preset.tok(LEToken::open);
    for (const RVTerm& term : terms) {
        // Comparing addresses finds the first term, so the token stands only between terms.
        if (&term != terms.data()) preset.tok(LEToken::either);
        writeTerm(preset, term);
    }
    preset.tok(LEToken::close);
}

/// The format knows no negative amounts.
void writeAddition(LEGen& preset, const LEChanged& property, std::int64_t amount) {
    // The sign moves into the function: -7 becomes "subtract 7". An amount of 0 writes no action
    // at all.
    if (amount != 0) preset.action(property, amount > 0 ? LEFunction::add : LEFunction::subtract, std::abs(amount));
}

void writeTimeActions(LEGen& preset, const LEChanged& property, const RVOp& op) {
    switch (op.kind) {
        case RVOp::Kind::round:
            // The shift has to come before the rounding; the other way round, the result would be
            // off the grid by `op.c`.
            writeAddition(preset, property, op.c);
            preset.action(property, LEFunction::round, op.g);
            break;
        case RVOp::Kind::fixed: preset.action(property, LEFunction::set, op.value); break;
        case RVOp::Kind::add: writeAddition(preset, property, op.value); break;
    }
}

// Rounding writes nothing for velocities. An amount is clamped in both directions before its sign
// is split off, so it stays within the maximum that its value object declares.
void writeVelocityAction(LEGen& preset, const RVOp& op) {
    if (op.kind == RVOp::Kind::fixed) preset.action(kVelocity, LEFunction::set, clampToDataByte(op.value));
    if (op.kind == RVOp::Kind::add) writeAddition(preset, kVelocity, std::clamp(op.value, -kMaxVelocity, kMaxVelocity));
}

std::string lengthenEveryNote(Tick amount) {
    LEGen preset;
    preset.fTypeNote();
    writeAddition(preset, kLength, amount);
    return std::move(preset).document();
}

}  // namespace

std::string rvStepXML(const RVStep& step) {
    // Three terms reserve 16,000 + 3 * 12,000 = 52,000 bytes.
    LEGen preset(kBytesAroundTerms + kBytesPerTerm * step.terms.size());
    writeFilter(preset, step.terms);
    if (step.pos) writeTimeActions(preset, kStart, *step.pos);
    if (step.len) writeTimeActions(preset, kLength, *step.len);
    if (step.vel) writeVelocityAction(preset, *step.vel);
    return std::move(preset).document();
}

std::string rvMarkXML() {
    return lengthenEveryNote(rvMarkTicks);
}

std::string rvUnmarkXML() {
    return lengthenEveryNote(-rvMarkTicks);
}

std::string rvIdleXML() {
    constexpr std::int64_t kLowestPitch = 0;
    LEGen preset;
    preset.fTypeNote();
    // No note has both the lowest and the highest pitch, so the two tests together exclude every
    // note.
    alsoRequire(preset, kPitchTest, LEComparison::equal, kLowestPitch);
    alsoRequire(preset, kPitchTest, LEComparison::equal, kMaxPitch);
    // Calls `action` directly, because `writeAddition` would drop an amount of 0 and leave the
    // preset without an action.
    preset.action(kStart, LEFunction::add, 0);
    return std::move(preset).document();
}

}  // namespace rilvo
