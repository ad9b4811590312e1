/*
 * Prints one performance as a table, a row for each note, followed by its measured totals. The
 * seed decides which set of performances is built, then family, profile and seed together pick one
 * from it; a miss prints the choices instead. The chosen performance is shaped once, at full
 * amount, and that one result feeds both the rows and the totals, so they describe the same
 * velocities.
 */
#include "veltrain/show.hpp"

#include <string>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/model/time_base.hpp"
#include "platform/console.hpp"
#include "veltrain/metrics.hpp"
#include "veltrain/scenarios/families.hpp"

namespace rilvo::veltrain {
namespace {

void printChoices() {
    const auto families = mapped(vFamilies, [](const VFamily& family) { return family.name; });
    const auto profiles = mapped(vProfiles, vProfileText);
    platform::printLine("No such scenario (families: {}; profiles: {}; seeds {}–{} training, {}–{} held-out)",
                        fmt::join(families, ", "), fmt::join(profiles, ", "), kTrainingSeeds.first, kTrainingSeeds.last,
                        kHeldOutSeeds.first, kHeldOutSeeds.last);
}

// Bars count from 1 and ticks within the bar from 0, with one metre assumed from tick 0 on. With
// 1920 ticks to a whole note, a 6/8 bar has 6 × 1920 / 8 = 1440 ticks, so tick 1500 falls in bar 2
// at tick 60.
std::string barPosition(const VScenario& scenario, Tick pos) {
    const Tick barTicks = scenario.num * kWholeNote / scenario.den;
    return fmt::format("{}.{:>4}", pos / barTicks + 1, pos % barTicks);
}

/// What the score says of a note, and what the model takes it for.
std::string marks(const VSNote& note, const RVVelRole& role) {
    // Blank marks keep their width, nine columns in all, so that the graph after them starts in
    // line.
    return fmt::format("{:>2}{:>2}{:>5}", note.accent ? ">" : "", note.lead ? "" : "·",
                       role.lead ? fmt::format(" M{}", role.phrase) : "");
}

std::string barGraph(std::int64_t velocity) {
    constexpr std::int64_t kVelocityPerBlock = 8;
    std::string blocks;
    // Whole blocks only: 100 draws 12, and anything below 8 draws none.
    for (std::int64_t block = 0; block < velocity / kVelocityPerBlock; ++block) blocks += "▇";
    return blocks;
}

void printNotes(const VInstance& instance, VelocitySpan shaped) {
    platform::printLine(
        "(> deliberate accent, · accompaniment/harmony; model: M<phrase> = melody note of that phrase)");
    platform::printLine("   bar.pos  pitch  len    in   out   ref   Δ");
    const std::vector<RVVelRole> roles = instance.roles();
    const std::vector<double> reference = instance.reference();
    // Notes, roles, reference and shaped velocities all share this index.
    for (std::size_t index = 0; index < shaped.size(); ++index) {
        const VSNote& note = instance.sc.notes[index];
        const std::int64_t played = instance.notes[index].vel;
        platform::printLine("{:>9}{:>7}{:>5}{:>6}{:>6}{:>6}{:>4}{}{}", barPosition(instance.sc, note.pos), note.pitch,
                            note.len, played, shaped[index], roundToInt(reference[index]), shaped[index] - played,
                            marks(note, roles[index]), barGraph(shaped[index]));
    }
}

void printPerformance(const VInstance& instance, const RVVelParams& params) {
    const VScenario& scenario = instance.sc;
    platform::printLine("{}, {}/{}, {} bpm, {} player", scenario.title, scenario.num, scenario.den,
                        truncToInt(scenario.tempo), vProfileText(instance.profile));
    const Velocities shaped = instance.shaped(1.0, params);
    printNotes(instance, shaped);
    const VMetrics metrics = vMeasure(instance, shaped);
    platform::printLine("RMSE {:.1f} → {:.1f}, r {:.2f} → {:.2f}; mean change {:.1f}, max {:.0f}", metrics.rmseIn,
                        metrics.rmseOut, metrics.corrIn, metrics.corrOut, metrics.change, metrics.maxChange);
}

}  // namespace

void vShow(std::string_view family, std::string_view profile, std::int64_t seed, const RVVelParams& params) {
    const std::vector<VInstance> instances = vInstances(/*test=*/seed >= kHeldOutSeeds.first);
    const std::optional<VProfile> player = vProfileFromText(profile);
    // An unknown profile skips the lookup, since there is no player to dereference.
    if (const VInstance* const instance = player ? findInstance(instances, family, *player, seed) : nullptr) {
        printPerformance(*instance, params);
    } else {
        printChoices();
    }
}

}  // namespace rilvo::veltrain
