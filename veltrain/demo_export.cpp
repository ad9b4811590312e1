/*
 * Turns the performances listed in `kDemos` into MIDI files for listening. `vExport` prepares the
 * folder and the held-out set once, looks up each entry by family, profile and seed, and hands the
 * match to `writeDemo`. There the same notes are laid out as four tracks that differ in their
 * velocities, and the fully shaped ones are also measured for the printed line. Failures are
 * gathered into one result while the loop goes on.
 */
#include "veltrain/demo_export.hpp"

#include "platform/console.hpp"
#include "platform/files.hpp"
#include "veltrain/metrics.hpp"
#include "veltrain/smf_writer.hpp"

namespace rilvo::veltrain {
namespace {

struct Demo {
    std::string_view family;
    VProfile profile;
    std::int64_t seed;
    std::string_view stem;
};

// Family, profile and seed must together name a performance of the held-out set, whose seeds run
// from 101 to 104. An entry without a match is reported as missing and makes the export return
// false.
constexpr Demo kDemos[] = {
    {"ostinato", VProfile::amateur, 101, "01_string_ostinato_amateur"},
    {"fanfare", VProfile::average, 102, "02_brass_fanfare_average"},
    {"piano", VProfile::amateur, 101, "03_piano_alberti_amateur"},
    {"piano", VProfile::step, 102, "04_piano_chords_drawn_in"},
    {"legato", VProfile::average, 101, "05_legato_line_average"},
    {"legato", VProfile::step, 104, "06_legato_line_drawn_in"},
    {"compound", VProfile::amateur, 102, "07_galloping_6-8_amateur"},
    {"compound", VProfile::average, 101, "08_barcarolle_12-8_average"},
    {"waltz", VProfile::average, 101, "09_waltz_held_out_average"},
    {"runs", VProfile::amateur, 102, "10_woodwind_runs_held_out_amateur"},
    {"ostinato332", VProfile::average, 103, "11_ostinato_3-3-2_held_out_average"},
    {"fanfare", VProfile::skilled, 104, "12_brass_fanfare_skilled_player"},
};

/// Writes one demonstration file into the folder and prints its line; where the folder is refused, says that the file
/// cannot be written.
bool writeDemo(const std::string& folder, const std::error_code& folderRefusal, std::string_view stem,
               const VInstance& instance, const RVVelParams& params) {
    const VScenario& scenario = instance.sc;
    const Indices everyNote = allIndices(instance.notes.size());
    const auto track = [&](const char* name, VelocitySpan velocities) {
        return MidiTrack{
            .name = name, .program = scenario.program, .notes = midiNotes(instance.notes, velocities, everyNote)};
    };
    // Kept in a variable because both the second track and the measurements below use it.
    const Velocities shaped = instance.shaped(1.0, params);
    // The reference is a target plus a fractional offset, so it is rounded for its track, while
    // `vMeasure` compares with the unrounded values.
    const MidiTrack tracks[] = {
        track("1 Before (played)", instance.input()),
        track("2 After (Rilvo 100%)", shaped),
        track("3 After (Rilvo 50%)", instance.shaped(0.5, params)),
        track("4 Reference (skilled player)", nearestVelocities(instance.reference())),
    };
    const std::string name = fmt::format("{}.mid", stem);
    const std::string path = platform::joinPath(folder, name);
    // The folder's error is looked at here and not in `vExport`, so that every file that could not
    // be written gets a message with its own path.
    if (folderRefusal) {
        platform::reportCannotWrite(path, folderRefusal.message());
        return false;
    }
    if (!vWriteSMF(path, scenario.tempoList(), scenario.signatureList(), tracks)) return false;

    const VMetrics metrics = vMeasure(instance, shaped);
    platform::printLine("{:<40} {}, {} bpm: RMSE {:.1f} → {:.1f}, mean change {:.1f}", name, scenario.title,
                        roundToInt(scenario.tempo), metrics.rmseIn, metrics.rmseOut, metrics.change);
    return true;
}

}  // namespace

bool vExport(const std::string& folder, const RVVelParams& params) {
    const std::error_code folderRefusal = platform::createFolder(folder);
    const std::vector<VInstance> heldOut = vInstances(/*test=*/true);
    bool allWritten = true;
    for (const Demo& demo : kDemos) {
        // Points into `heldOut`, which must therefore outlive the loop and stay unchanged during
        // it.
        const VInstance* const instance = findInstance(heldOut, demo.family, demo.profile, demo.seed);
        if (instance == nullptr) platform::printLine("missing {}", demo.stem);
        // `&=` does not short-circuit, so later files are still written after a failure; the `&&`
        // keeps a null instance from being dereferenced.
        allWritten &= instance != nullptr && writeDemo(folder, folderRefusal, demo.stem, *instance, params);
    }
    return allWritten;
}

}  // namespace rilvo::veltrain
