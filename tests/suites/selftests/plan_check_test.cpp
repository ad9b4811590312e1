/*
 * Checks the verdict of `firstPlanFault` on plans for one fixed case of three notes. Each row
 * passes a list of steps and expects either no fault or the exact text of the first one, so the
 * wording of the report is tested along with the rule.
 */
#include "suites/selftests/plan_check.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace rilvo::suites {
namespace {

/// One note that must move and grow, one that may stay a tick off, and one that is right.
PlanCase threeNotes() {
    // Note 0 is off by 10 ticks in start and 20 in length, note 1 by a single tick in both, note 2
    // by nothing. `tpos` and `tlen` are the targets.
    return {
        .notes = {
            {.note = {.pos = 470, .len = 100, .pitch = 60, .tpos = 480, .tlen = 120}, .truth = {470.0, 100.0, 60}},
            {.note = {.pos = 481, .len = 121, .pitch = 62, .tpos = 480, .tlen = 120}, .truth = {481.25, 121.0, 62}},
            {.note = {.pos = 960, .len = 240, .pitch = 64, .tpos = 960, .tlen = 240}, .truth = {959.75, 240.0, 64}}}};
}

/// Sets the start and the length of one of the `threeNotes`.
RVStep setting(std::size_t note, std::optional<Tick> pos, std::optional<Tick> len) {
    // Ticks 0 to 2000 cover all three notes, so the pitch alone (60, 62 or 64) tells them apart.
    // `note` must be 0, 1 or 2.
    RVStep step{.terms = {{.lo = 0, .hi = 2000, .pitch = threeNotes().notes[note].note.pitch}}, .idx = {note}};
    // A value left out stays unset in the step, which the report prints as `nil`.
    if (pos) step.pos = RVOp::fixed(*pos);
    if (len) step.len = RVOp::fixed(*len);
    return step;
}

TEST(PlanCheck, NamesTheFirstFaultOfAPlan) {
    // Mends note 0 and leaves note 1 at 481. That plan passes, yet a step that puts note 1 at 479,
    // just as far from 480, is a fault, and so is one that mends note 1 alone, since no step was
    // required for it.
    const RVStep right = setting(0, 480, 120);
    const struct {
        std::vector<RVStep> steps;
        std::optional<std::string> fault;
    } rows[] = {
        {{right}, std::nullopt},
        {{setting(0, 481, 120)},
         "POS error case 7 note 0: RVPlanNote(pos: 470, len: 100, pitch: 60, tpos: 480, tlen: 120) -> (481.0, 120.0)"},
        {{right, setting(1, 479, {})},
         "POS error case 7 note 1: RVPlanNote(pos: 481, len: 121, pitch: 62, tpos: 480, tlen: 120) -> (479.0, 121.0)"},
        {{right, setting(2, 960, {})}, "POS moved, case 7 note 2"},
        {{right, setting(2, {}, 241)}, "LEN changed, case 7 note 2"},
        {{right, setting(1, 480, 120)}, "Step without a required note, case 7"},
        {{right, RVStep{}}, "Step without a required note, case 7"},
        {{setting(0, 480, {}), setting(0, {}, 119)},
         "LEN error case 7 note 0: RVPlanNote(pos: 470, len: 100, pitch: 60, tpos: 480, tlen: 120) -> (480.0, 119.0) "
         "true (pos: 470.0, len: 100.0, pitch: 60)\n"
         "  Step 0: pos fixed(value: 480) len nil member true nearby terms "
         "[RVTerm(lo: 0, hi: 2000, pitch: 60, lenLo: nil, lenHi: nil, vel: nil)]\n"
         "  Step 1: pos nil len fixed(value: 119) member true nearby terms "
         "[RVTerm(lo: 0, hi: 2000, pitch: 60, lenLo: nil, lenHi: nil, vel: nil)]\n"
         "  Neighbor 0: RVPlanNote(pos: 470, len: 100, pitch: 60, tpos: 480, tlen: 120)\n"
         "  Neighbor 1: RVPlanNote(pos: 481, len: 121, pitch: 62, tpos: 480, tlen: 120)"},
    };
    for (const auto& row : rows) EXPECT_EQ(firstPlanFault(7, threeNotes(), row.steps), row.fault);
}

}  // namespace
}  // namespace rilvo::suites
