#include "engine/planning/simulation.hpp"

#include <algorithm>
#include <cstddef>

#include "engine/model/arithmetic.hpp"
#include "engine/model/grouping.hpp"

namespace rilvo {
namespace {

/// The first value that an upper bound no longer admits.
double beyond(Tick bound) {
    return static_cast<double>(bound) + 1.0;
}

bool matchesApartFromStart(const RVTerm& term, const RVSimNote& note) {
    if (term.pitch && *term.pitch != note.pitch) return false;
    if (term.vel && *term.vel != note.vel) return false;
    if (!term.lenLo || !term.lenHi) return true;
    return static_cast<double>(*term.lenLo) <= note.len && note.len < beyond(*term.lenHi);
}

/// The terms of all steps by their start windows, so that a note meets only the terms around it.
class Filters {
public:
    explicit Filters(std::span<const RVStep> steps) {
        std::size_t termCount = 0;
        for (const RVStep& step : steps) termCount += step.terms.size();
        windows_.reserve(termCount);
        for (std::size_t step = 0; step < steps.size(); ++step) {
            for (const RVTerm& term : steps[step].terms) {
                windows_.push_back(
                    {.opens = static_cast<double>(term.lo), .closes = beyond(term.hi), .term = &term, .step = step});
            }
        }
        std::sort(windows_.begin(), windows_.end(),
                  [](const Window& left, const Window& right) { return left.opens < right.opens; });
        for (std::size_t count = 0; count < windows_.size(); ++count) {
            windows_[count].outlasting = withoutClosed(count, windows_[count].closes);
        }
    }

    /// The first step from `firstStep` on that catches the note as it stands, or `kNone`.
    std::size_t nextCatch(const RVSimNote& note, std::size_t firstStep) const {
        const auto unopened = std::partition_point(windows_.begin(), windows_.end(),
                                                   [&](const Window& window) { return window.opens <= note.pos; });
        std::size_t count = withoutClosed(static_cast<std::size_t>(unopened - windows_.begin()), note.pos);
        std::size_t earliest = kNone;
        for (; count > 0; count = withoutClosed(count - 1, note.pos)) {
            const Window& window = windows_[count - 1];
            if (firstStep <= window.step && window.step < earliest && matchesApartFromStart(*window.term, note)) {
                earliest = window.step;
            }
        }
        return earliest;
    }

private:
    struct Window {
        double opens;
        double closes;
        const RVTerm* term;
        std::size_t step;
        std::size_t outlasting = 0;  ///< The windows before it, counted up to the last one that closes later.
    };

    /// The first `count` windows, less those at their end that are closed at `time`.
    std::size_t withoutClosed(std::size_t count, double time) const {
        while (count > 0 && windows_[count - 1].closes <= time) count = windows_[count - 1].outlasting;
        return count;
    }

    std::vector<Window> windows_;
};

double timeAfter(const RVOp& op, double time) {
    if (op.kind == RVOp::Kind::fixed) return static_cast<double>(op.value);
    if (op.kind == RVOp::Kind::add) return time + static_cast<double>(op.value);
    const double shifted = time + static_cast<double>(op.c);
    return shifted - static_cast<double>(floorMod(floorToInt(shifted), std::max<Tick>(op.g, 1)));
}

std::int64_t velocityAfter(const RVOp& op, std::int64_t velocity) {
    if (op.kind == RVOp::Kind::round) return velocity;
    return clampToDataByte(op.kind == RVOp::Kind::fixed ? op.value : velocity + op.value);
}

/// Notes never affect each other, so each can go through the whole plan by itself.
RVSimNote afterSteps(RVSimNote note, std::span<const RVStep> steps, const Filters& filters) {
    for (std::size_t index = filters.nextCatch(note, 0); index != kNone; index = filters.nextCatch(note, index + 1)) {
        const RVStep& step = steps[index];
        if (step.pos) note.pos = timeAfter(*step.pos, note.pos);
        if (step.len) note.len = timeAfter(*step.len, note.len);
        if (step.vel) note.vel = velocityAfter(*step.vel, note.vel);
    }
    return note;
}

}  // namespace

std::vector<RVSimNote> rvSimulateFull(std::span<const RVSimNote> notes, std::span<const RVStep> steps) {
    const Filters filters(steps);
    return mapped(notes, [&](const RVSimNote& note) { return afterSteps(note, steps, filters); });
}

std::vector<RVSimTiming> rvSimulate(std::span<const RVSimNote> notes, std::span<const RVStep> steps) {
    constexpr std::int64_t kNeutralVelocity = 64;
    const Filters filters(steps);
    return mapped(notes, [&](RVSimNote note) {
        note.vel = kNeutralVelocity;
        note = afterSteps(note, steps, filters);
        return RVSimTiming{.pos = note.pos, .len = note.len};
    });
}

}  // namespace rilvo
