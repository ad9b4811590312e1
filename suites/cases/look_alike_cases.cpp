/*
 * Draws random takes in which some notes are hard to tell from others, to try a planner of
 * velocity steps on them. The ranges are drawn once per case; then each round adds a note and, at
 * times, a twin. Every note is stored in two forms, in whole ticks with its wished change and as
 * the unrounded truth. A case depends on its seed through the exact sequence of draws, so adding,
 * dropping or reordering a draw changes everything drawn after it.
 */
#include "suites/cases/look_alike_cases.hpp"

#include <algorithm>

#include "engine/model/arithmetic.hpp"
#include "engine/model/grouping.hpp"
#include "suites/cases/lcg_rng.hpp"
#include "veltrain/rng.hpp"

namespace rilvo::suites {
namespace {

/// What all notes of a case have in common. Narrow ranges make look-alikes by chance.
struct Manner {
    bool narrowPitches;
    bool narrowVelocities;
    bool wildChanges;
};

// An unselected note may carry a change other than zero as well, because the two are drawn
// independently.
struct Wish {
    bool selected;
    std::int64_t delta;
};

/// The workstation keeps a note's end, so the length that it reports has been rounded twice.
double heldLength(double pos, double len) {
    // In doubles this need not give `len` back: the sum is rounded to the precision of the larger
    // value, and the subtraction cannot restore the bits lost.
    return (pos + len) - pos;
}

template <class Rng>
std::int64_t drawVelocity(Rng& rng, const Manner& manner) {
    return manner.narrowVelocities ? rng.between(60, 66) : rng.between(kMinVelocity, kMaxVelocity);
}

template <class Rng>
Wish drawWish(Rng& rng, const Manner& manner) {
    const bool selected = rng.chance(0.8);
    if (manner.wildChanges) return {.selected = selected, .delta = rng.between(-60, 60)};
    return {.selected = selected, .delta = rng.chance(0.15) ? 0 : rng.between(-14, 14)};
}

/// How far a start lies off its tick: after it, on it, or to either side.
template <class Rng>
double drawFraction(Rng& rng) {
    const bool after = rng.chance(0.5);
    const double share = rng.unit();
    if (after) return share * kMostOfATick;
    // Half of all notes lie after their tick, a quarter on it and a quarter to either side. A
    // share of 0.3 gives 0, while a share of 0.8 takes a third draw, where 0.2 gives -0.3.
    return share < 0.5 ? 0.0 : rng.unit() - 0.5;
}

template <class Rng>
RVSimNote drawNote(Rng& rng, const Manner& manner) {
    constexpr double kLengths[] = {60, 100, 120, 240, 480};
    const std::int64_t slot = rng.between(0, 300);
    const Tick grid = rng.chance(0.3) ? 160 : 120;
    // In slot 0 a negative fraction would put the start before zero, hence the `max`.
    const double pos = std::max(drawFraction(rng) + static_cast<double>(slot * grid), 0.0);
    double len = rng.pick(kLengths);
    if (rng.chance(0.5)) len += rng.range(-1.5, 1.5);
    const std::int64_t pitch = manner.narrowPitches ? rng.between(60, 62) : rng.between(40, 80);
    const std::int64_t vel = drawVelocity(rng, manner);
    return {.pos = pos, .len = heldLength(pos, len), .pitch = pitch, .vel = vel};
}

// Repeats the start exactly and sends the length through the rounding once more. Near the ends of
// the velocity range the clamp makes the change smaller than asked.
RVSimNote twinOf(const RVSimNote& note, std::int64_t velocityChange) {
    return {.pos = note.pos,
            .len = heldLength(note.pos, note.len),
            .pitch = note.pitch,
            .vel = clampVelocity(note.vel + velocityChange)};
}

/// A note a tick or two away in start and length, on either side of what a filter can separate.
template <class Rng>
RVSimNote drawNearTwin(Rng& rng, const RVSimNote& note, const Manner& manner) {
    const auto shift = static_cast<double>(rng.between(-1, 1));
    const double pos = std::max((note.pos + shift) + 0.4 * rng.unit(), 0.0);
    const auto stretch = static_cast<double>(rng.between(-2, 2));
    const std::int64_t vel = drawVelocity(rng, manner);
    // Lays the old length at the new start, moves that end by `stretch` and subtracts the start
    // again, so this length too carries the rounding of a kept end.
    return {.pos = pos, .len = ((note.len + pos) + stretch) - pos, .pitch = note.pitch, .vel = vel};
}

// Rounds start and end and takes the length between them, which can differ from the rounded
// length: a start of 10.4 and a length of 60.3 give ticks 10 and 71, so 61 and not 60.
void append(LookAlikeCase& drawn, const RVSimNote& note, const Wish& wish) {
    const Tick pos = roundToInt(note.pos);
    drawn.notes.push_back({.note = {.pos = pos,
                                    .len = roundToInt(note.pos + note.len) - pos,
                                    .pitch = note.pitch,
                                    .vel = note.vel,
                                    .delta = wish.delta,
                                    .selected = wish.selected},
                           .truth = note});
}

template <class Rng>
void appendNoteAndTwin(LookAlikeCase& drawn, Rng& rng, const Manner& manner) {
    const RVSimNote note = drawNote(rng, manner);
    const Wish wish = drawWish(rng, manner);
    append(drawn, note, wish);

    // Of all notes, 15% get a twin at the same start, 10% a near twin, 5% a partner to swap
    // velocities with, and the remaining 70% none.
    const double kind = rng.unit();
    if (kind < 0.15) {
        const RVSimNote twin = twinOf(note, rng.chance(0.5) ? 0 : rng.between(-8, 8));
        append(drawn, twin, drawWish(rng, manner));
    } else if (kind < 0.25) {
        const RVSimNote twin = drawNearTwin(rng, note, manner);
        append(drawn, twin, drawWish(rng, manner));
    } else if (kind < 0.3) {
        // The two want to swap velocities, so a step that changes one makes it look like the other.
        drawWish(rng, manner);  // overruled, but part of the sequence
        // Must come before the twin is appended, while `back()` is still the first note. If that
        // note has velocity 64 and wants +5, its twin has 69 and wants -5.
        drawn.notes.back().note.selected = true;
        append(drawn, twinOf(note, wish.delta), {.selected = true, .delta = -wish.delta});
    }
}

}  // namespace

template <class Rng>
LookAlikeCase lookAlikeCase(Rng& rng, std::size_t index) {
    // At least one note, and up to 301 on every tenth index or 81 otherwise; twins come on top of
    // that.
    const std::int64_t count = rng.between(0, index % 10 == 0 ? 300 : 80) + 1;
    const bool narrowPitches = rng.chance(0.3);
    const bool narrowVelocities = rng.chance(0.4);
    const Manner manner{
        .narrowPitches = narrowPitches, .narrowVelocities = narrowVelocities, .wildChanges = index % 15 == 0};

    LookAlikeCase drawn{.velocityFilter = index % 4 != 3};
    for (std::int64_t made = 0; made < count; ++made) appendNoteAndTwin(drawn, rng, manner);
    return drawn;
}

// The template is defined in this source file, so a further generator needs an instantiation of
// its own here to link.
template LookAlikeCase lookAlikeCase(LcgRng&, std::size_t);
template LookAlikeCase lookAlikeCase(veltrain::VRng&, std::size_t);

// Turns shaped velocities into changes: a note at 64 shaped to 70 gets +6. `shaped` is indexed by
// note without a check, so it must be at least as long as `notes`.
std::vector<RVVelPlanNote> planInput(std::span<const RVVelNote> notes, std::span<const std::int64_t> shaped) {
    return mapped(allIndices(notes.size()), [&](std::size_t index) {
        const RVVelNote& note = notes[index];
        return RVVelPlanNote{.pos = note.pos,
                             .len = note.len,
                             .pitch = note.pitch,
                             .vel = note.vel,
                             .delta = shaped[index] - note.vel,
                             .selected = true};
    });
}

}  // namespace rilvo::suites
