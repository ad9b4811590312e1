/*
 * Corrects the selected notes of a take in passes over a single copy of the notes. The quantizer's
 * targets set starts and lengths first, then velocity shaping and humanize each run if the
 * settings call for them. Both passes read that copy and write back to it, so their order matters,
 * while the take as played stays untouched for reference. At the end the copy is compared with the
 * input to count the changed notes and word the status message.
 */
#include "engine/shaping/direct.hpp"

#include <algorithm>
#include <iterator>
#include <map>
#include <string_view>
#include <utility>

#include "engine/model/grouping.hpp"
#include "engine/quantize/process.hpp"
#include "engine/shaping/humanize.hpp"
#include "engine/shaping/velocity.hpp"

namespace rilvo {
namespace {

constexpr std::size_t kGridsNamed = 3;  ///< The message names at most this many grids, the most used.
constexpr std::int64_t kFullPercent = 100;

// Borrows the caller's data, so it must not outlive the call. `selection` holds indices into
// `played`, which are equally valid in the quantized copy.
struct Take {
    std::span<const RVNote> played;
    std::span<const RVTempo> tempo;
    std::span<const RVTimeSig> timesig;
    Indices selection;
};

double fractionOf(std::int64_t percent) {
    return static_cast<double>(percent) / kFullPercent;
}

// Strength reaches the notes only through the humanize pass, as the quantizer isn't given it. That
// pass is therefore needed at strength 80 even with humanize at 0.
bool movesOffTheGrid(const RVDirectSettings& settings) {
    return settings.strength < kFullPercent || settings.humanize > 0;
}

// `target.index` counts through the whole take, not the selection. Notes without a target keep
// their played values.
std::vector<RVNote> onTargets(std::span<const RVNote> played, std::span<const RVTarget> targets) {
    std::vector<RVNote> notes(played.begin(), played.end());
    for (const RVTarget& target : targets) {
        notes[target.index].pos = target.tpos;
        notes[target.index].len = target.tlen;
    }
    return notes;
}

void shapeVelocities(const Take& take, const RVDirectSettings& settings, std::span<RVNote> quantized) {
    const std::vector<RVVelNote> notes = mapped(take.selection, [&](std::size_t index) {
        const RVNote& note = quantized[index];
        return RVVelNote{.track = note.track, .pitch = note.pitch, .pos = note.pos, .len = note.len, .vel = note.vel};
    });
    // Answers are matched to notes by position: the one at `note` belongs to
    // `take.selection[note]`.
    const std::vector<std::int64_t> velocities =
        rvShapeVelocities(notes, take.tempo, take.timesig, fractionOf(settings.velocity), RVVelParams::trained);
    for (std::size_t note = 0; note < notes.size(); ++note) quantized[take.selection[note]].vel = velocities[note];
}

void humanize(const Take& take, const RVDirectSettings& settings, std::span<RVNote> quantized) {
    const std::vector<RVFeelNote> notes = mapped(take.selection, [&](std::size_t index) {
        const RVNote& note = quantized[index];
        return RVFeelNote{.track = note.track,
                          .pitch = note.pitch,
                          .target = note.pos,
                          .played = take.played[index].pos,
                          .end = note.pos + note.len};
    });
    const std::vector<Tick> offsets = rvFeelOffsets(notes, take.tempo, take.timesig, fractionOf(settings.strength),
                                                    fractionOf(settings.humanize), rvEarlierEnds(take.played, notes));
    // Only the start shifts; the length stays, so the end moves along with it.
    for (std::size_t note = 0; note < notes.size(); ++note) quantized[take.selection[note]].pos += offsets[note];
}

// On a tie the name that sorts first wins: with 1/8 and 1/16 used five times each and 1/4 twice,
// the result is "1/16 + 1/8 + 1/4".
std::string mostUsedGrids(std::span<const RVTarget> targets) {
    std::map<std::string_view, std::int64_t> uses;
    for (const RVTarget& target : targets) {
        if (!target.grid.empty()) ++uses[target.grid];
    }
    std::string names;
    for (std::size_t named = 0; named < kGridsNamed && !uses.empty(); ++named) {
        const auto most = std::max_element(
            uses.begin(), uses.end(), [](const auto& left, const auto& right) { return left.second < right.second; });
        if (named > 0) names += " + ";
        names += most->first;
        uses.erase(most);
    }
    return names;
}

std::string plural(std::int64_t count, const std::string& word) {
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

std::string messageFor(const RVDirectResult& result, const RVDirectSettings& settings) {
    const std::string notes = plural(result.selected, "note");
    if (result.moved > 0) {
        const std::string grids = result.grids.empty() ? "" : " · " + result.grids;
        return std::to_string(result.moved) + " of " + notes + " · " + settings.summary() + grids;
    }
    // "Already on the grid" is claimed only at full strength with humanize and velocity off.
    // Otherwise the settings themselves may be why nothing changed, so the message names them.
    if (!movesOffTheGrid(settings) && settings.velocity <= 0) return notes + " – already on the grid";
    return notes + " – nothing to change (" + settings.summary() + ")";
}

}  // namespace

// The mode is always named, the rest only where it departs from plain quantizing, so the default
// settings give just "starts".
std::string RVDirectSettings::summary() const {
    std::string text = mode == RVMode::full ? "starts + lengths" : "starts";
    if (strength < kFullPercent) text += " · strength " + std::to_string(strength) + "%";
    if (humanize > 0) text += " · humanize " + std::to_string(humanize) + "%";
    if (velocity > 0) text += " · velocity " + std::to_string(velocity) + "%";
    return text;
}

RVDirectResult rvComputeDirect(std::span<const RVNote> notes, std::span<const RVTempo> tempo,
                               std::span<const RVTimeSig> timesig, const RVDirectSettings& settings) {
    const Take take{.played = notes,
                    .tempo = tempo,
                    .timesig = timesig,
                    .selection = indicesWhere(notes.size(), [&](std::size_t index) { return notes[index].sel; })};
    if (take.selection.empty()) return {.final = {notes.begin(), notes.end()}, .message = "No notes selected."};

    // The quantizer gets unselected notes too, as context for finding the grid, but returns
    // targets for selected ones only.
    const std::vector<RVTarget> targets =
        rvProcess(notes, tempo, timesig, settings.mode, {.legatoKeep = settings.legatoKeep});
    RVDirectResult result{
        .final = onTargets(notes, targets), .selected = std::ssize(take.selection), .grids = mostUsedGrids(targets)};
    // Velocities come first because the model must see the notes on the grid, not where humanize puts them.
    if (settings.velocity > 0) shapeVelocities(take, settings, result.final);
    if (movesOffTheGrid(settings)) humanize(take, settings, result.final);

    // Counted after all passes, so a note that ends up exactly as it was played does not count as
    // moved.
    result.moved = std::count_if(take.selection.begin(), take.selection.end(),
                                 [&](std::size_t index) { return result.final[index] != notes[index]; });
    result.message = messageFor(result, settings);
    return result;
}

}  // namespace rilvo
