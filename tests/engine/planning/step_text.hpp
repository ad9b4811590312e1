// Steps as short texts, so that a test can state a plan in a line and a failure can be read.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/model/grouping.hpp"
#include "engine/planning/step.hpp"

namespace rilvo::test {

using Texts = std::vector<std::string>;

inline std::string textOf(const RVOp& op) {
    if (op.kind == RVOp::Kind::round) return "round(" + std::to_string(op.c) + "," + std::to_string(op.g) + ")";
    return (op.kind == RVOp::Kind::fixed ? "fixed(" : "add(") + std::to_string(op.value) + ")";
}

inline std::string textOf(const Indices& notes) {
    std::string text = "on";
    for (const std::size_t note : notes) text += " " + std::to_string(note);
    return text;
}

/// The operations and the named notes of each step, such as "pos add(7) on 0 1".
inline Texts outlineOf(const std::vector<RVStep>& steps) {
    const auto labelled = [](const std::string& label, const std::optional<RVOp>& op) {
        return op ? label + " " + textOf(*op) + " " : "";
    };
    return mapped(steps, [&](const RVStep& step) {
        return labelled("pos", step.pos) + labelled("len", step.len) + labelled("vel", step.vel) + textOf(step.idx);
    });
}

}  // namespace rilvo::test
