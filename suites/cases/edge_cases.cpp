/*
 * Crosses a fixed list of note situations with three settings of the quantizer, which gives one
 * case for each pair. One group of situations stresses the form of the input, such as empty lists,
 * duplicates, negative starts and zero lengths; the other imitates playing that is hard to read.
 * Nothing is drawn at random, so every run yields the same cases in the same order.
 */
#include "suites/cases/edge_cases.hpp"

#include <cstdint>
#include <string_view>

#include <fmt/core.h>

#include "engine/model/grouping.hpp"
#include "engine/model/time_base.hpp"

namespace rilvo::suites {
namespace {

std::vector<RVTempo> steady(double bpm) {
    return {{.beat = 0.0, .bpm = bpm}};
}

// A row that lists only a name and notes gets the default tempo and time signature from the
// initializers here. An explicit `{}` in a row overrides them with an empty list, which is how
// "no-tempo-no-timesig" comes to have neither.
struct Situation {
    std::string_view name;
    std::vector<RVNote> notes;
    std::vector<RVTempo> tempo = steady(kDefaultBpm);
    std::vector<RVTimeSig> ts{kDefaultTimeSig};
};

struct Setting {
    std::string_view name;
    RVMode mode;
    bool legatoKeep;
};

constexpr Setting kSettings[] = {
    {"starts", RVMode::starts, true}, {"full", RVMode::full, true}, {"full-nolegato", RVMode::full, false}};

// Velocity is the same for all of these notes, and they are selected unless wrapped in
// `unselected`, so a row shows just what sets its notes apart.
constexpr RVNote note(Tick pos, Tick len, std::int64_t pitch, std::int64_t track = 0) {
    return {.pos = pos, .len = len, .pitch = pitch, .vel = 80, .sel = true, .track = track};
}

constexpr RVNote unselected(RVNote context) {
    context.sel = false;
    return context;
}

std::vector<Situation> oddInput() {
    return {
        {"empty", {}},
        {"single", {note(1925, 230, 60)}},
        {"single-unselected", {unselected(note(1925, 230, 60))}},
        {"none-selected", {unselected(note(0, 100, 60)), unselected(note(480, 100, 62))}},
        {"exact-duplicates", {note(483, 220, 60), note(483, 220, 60), note(725, 230, 62), note(725, 230, 62)}},
        {"doubles-two-tracks", {note(483, 220, 60), note(485, 230, 60, 1), note(719, 230, 62), note(721, 200, 62, 1)}},
        {"negative-positions", {note(-500, 100, 60), note(-250, 100, 62), note(-10, 100, 64), note(235, 100, 65)}},
        {"huge-positions", {note(1000000003, 240, 60), note(1000000245, 230, 62), note(1000000481, 480, 64)}},
        {"zero-lengths", {note(5, 0, 60), note(243, 0, 62), note(478, 1, 64), note(722, 0, 65)}},
        {"big-chord", generated(8, [](std::int64_t nth) { return note(1920 + 3 * nth, 470, 48 + 4 * nth); })},
        {"no-tempo-no-timesig", {note(10, 100, 60), note(250, 100, 62), note(470, 100, 64)}, {}, {}},
        {"unsorted-timesig",
         {note(10, 100, 60), note(1930, 100, 62), note(3850, 100, 64), note(5770, 90, 65)},
         steady(kDefaultBpm),
         {Metre{3, 4}.at(8.0), Metre{6, 8}.at(0.0)}},
    };
}

// The small remainder terms in the recipes stand in for a player's timing errors, and are fixed so
// that a case can be repeated. The table of errors is static because lambdas without a capture
// index it at run time.
std::vector<Situation> oddPlaying() {
    static constexpr Tick kTripletErrors[] = {0, 6, -7};
    using Nth = std::int64_t;
    // Notes start about 240 ticks apart but last 275, so each runs into the next: the first ends
    // at 2190, and the second starts at 2162.
    const auto legato = [](Nth nth) { return note(1915 + 240 * nth + 7 * (nth % 3), 275, 60 + 3 * nth % 12); };
    // The same pitch throughout, with gaps and overlaps in turn: the first note ends at 2035
    // before the second at 2049, which ends at 2164, after the third has started at 2160.
    const auto repeated = [](Nth nth) { return note(1920 + 120 * nth + 9 * (nth % 2), 115, 60); };
    // A step of 160 ticks is a third of a quarter note. With the errors, the first three starts
    // are 1920, 2086 and 2233.
    const auto triplet = [](Nth nth) { return note(1920 + 160 * nth + kTripletErrors[nth % 3], 150, 67 - nth % 5); };
    const auto quintuplet = [](Nth nth) { return note(1920 + 96 * nth + 4 * (nth % 2), 90, 60 + nth); };
    // The delay grows by 5 ticks a note up to 15, then falls back to 0 on every fourth eighth.
    // Fourteen eighths fill two bars of 7/8.
    const auto dragged = [](Nth nth) { return note(240 * nth + 5 * (nth % 4), 220, 62 + nth % 7); };
    const auto partlySelected = [](Nth nth) {
        const RVNote eighth = note(13 + 240 * nth, 200, 60 + nth % 5);
        return nth < 4 ? unselected(eighth) : eighth;
    };
    const auto slow = [](Nth nth) { return note(31 + 480 * nth, 400, 60 + nth); };
    const auto fast = [](Nth nth) { return note(120 * nth + 4 * (nth % 3), 100, 60 + nth % 4); };
    return {
        {"grace-before-downbeat", {note(1880, 30, 61), note(1922, 460, 60), note(2405, 450, 64)}},
        {"legato-overlaps", generated(12, legato)},
        {"repeated-notes", generated(16, repeated), steady(168.0)},
        {"triplet-line", generated(12, triplet), steady(96.0)},
        {"quintuplets", generated(10, quintuplet)},
        {"7-8-meter", generated(14, dragged), steady(140.0), {Metre{7, 8}.at(0.0)}},
        {"tempo-change-in-selection", generated(16, partlySelected), {{0.0, 60.0}, {2.0, 180.0}}},
        {"very-slow", generated(8, slow), steady(30.0)},
        {"very-fast", generated(32, fast), steady(300.0)},
        {"context-far-away",
         {unselected(note(0, 100, 60)), note(76800, 240, 62), note(77045, 240, 64), unselected(note(153600, 100, 60))}},
    };
}

}  // namespace

std::vector<CoreCase> edgeCases() {
    std::vector<Situation> situations = oddInput();
    append(situations, oddPlaying());
    std::vector<CoreCase> cases;
    for (const Situation& situation : situations) {
        for (const Setting& setting : kSettings) {
            // The name joins situation and setting, as in "edge/empty/starts", so it stays unique
            // only while the names within each of the two lists do.
            cases.push_back({.name = fmt::format("edge/{}/{}", situation.name, setting.name),
                             .notes = situation.notes,
                             .tempo = situation.tempo,
                             .ts = situation.ts,
                             .mode = setting.mode,
                             .legatoKeep = setting.legatoKeep});
        }
    }
    return cases;
}

}  // namespace rilvo::suites
