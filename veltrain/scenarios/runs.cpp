// Woodwind scales: every bar runs up to a long, accented note, and the higher the line the louder it is played.
#include <span>
#include <utility>

#include "engine/model/statistics.hpp"
#include "veltrain/scenarios/families.hpp"
#include "veltrain/scenarios/notation.hpp"

namespace rilvo::veltrain {
namespace {

struct Bar {
    std::int64_t summit;  ///< The long note, in scale degrees above the start of the run.
    Tick summitLength;
    std::int64_t fallingNotes;  ///< Sixteenths that lead back down on the last beat.
};

constexpr Bar kBars[] = {{8, 440, 4}, {8, 440, 4}, {10, 440, 4}, {8, 900, 0}};
constexpr std::int64_t kRisingNotes = 8;
constexpr Tick kRunNoteLength = 100;

// Dynamics, in velocity steps.
constexpr double kPerSemitone = 1.2;
constexpr double kSummitStress = 6.0;
constexpr double kBeatStress = 3.0;
constexpr double kClosingStress = 4.0;
constexpr double kUnevenness = 1.5;

/// The notes, still without their targets.
std::vector<VSNote> composeLine(VRng& rng, std::int64_t root) {
    std::vector<VSNote> notes;
    const auto add = [&](Tick pos, Tick length, std::int64_t degree, bool accent) {
        notes.push_back({.pos = pos, .len = length, .pitch = vScale(root, degree), .accent = accent, .lead = true});
    };
    Tick start = 0;
    std::int64_t foot = rng.between(0, 2);
    for (const Bar& bar : kBars) {
        for (std::int64_t step = 0; step < kRisingNotes; ++step) {
            add(start + step * kSixteenth, kRunNoteLength, foot + step, false);
        }
        add(start + kHalf, bar.summitLength, foot + bar.summit, true);
        for (std::int64_t step = 0; step < bar.fallingNotes; ++step) {
            add(start + 3 * kQuarter + step * kSixteenth, kRunNoteLength, foot + kScaleDegrees - step, false);
        }
        start += kCommonBar;
        foot += rng.between(-1, 2);
    }
    return notes;
}

double stress(const VSNote& note) {
    if (note.accent) return kSummitStress;
    return note.pos % kQuarter == 0 ? kBeatStress : 0.0;
}

void addDynamics(VRng& rng, double level, std::span<VSNote> notes) {
    const double meanPitch = mean(notes, &VSNote::pitch);
    for (VSNote& note : notes) {
        note.target = level + (note.pitch - meanPitch) * kPerSemitone + stress(note);
        if (&note == &notes.back()) note.target += kClosingStress;
        note.target += rng.gauss() * kUnevenness;
    }
}

}  // namespace

VScenario genRuns(VRng& rng, std::int64_t /*seed*/) {
    const double tempo = rng.range(84, 112);
    const double level = rng.range(65, 90);
    const std::int64_t root = rng.between(62, 69);
    std::vector<VSNote> notes = composeLine(rng, root);
    addDynamics(rng, level, notes);
    return vFinish({.family = "runs",
                    .title = "Woodwind runs",
                    .tempo = tempo,
                    .num = 4,
                    .den = 4,
                    .program = kFlute,
                    .notes = std::move(notes)});
}

}  // namespace rilvo::veltrain
