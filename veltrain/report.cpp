/*
 * Judges a set of parameters on the training and held-out sets and prints the evidence. For each
 * set, `measureAll` shapes and measures every performance and sums the results into `Rows`;
 * `judgePairs` then applies `failuresOf` to each pair of family and profile, and only that decides
 * the verdict. Totals, melody detection and the objective are printed for information.
 */
#include "veltrain/report.hpp"

#include <algorithm>
#include <map>

#include "platform/console.hpp"
#include "veltrain/objective.hpp"

namespace rilvo::veltrain {
namespace {

/// The mean error, in velocity steps, that a skilled player may gain: there is little to improve.
constexpr double kSkilledAllowance = 0.5;

struct FamilyRows {
    std::string_view name;
    std::map<VProfile, VAgg> byProfile;
    VAgg all;
};

// Each performance is added to four sums: its family's profile, its family, its profile and the
// whole set. The maps create a sum on first use and run in the order of `VProfile`, so the printed
// rows do too.
struct Rows {
    std::vector<FamilyRows> families;  ///< In the order of the set.
    std::map<VProfile, VAgg> byProfile;
    VAgg all;

    /// A set's instances come family by family.
    void add(const VInstance& instance, const VMetrics& metrics) {
        // Only the last family is compared. Were the instances mixed, a family that came back
        // would get a second entry, and its performances would be judged in parts.
        if (families.empty() || families.back().name != instance.sc.family) {
            families.push_back({.name = instance.sc.family});
        }
        families.back().byProfile[instance.profile].add(metrics);
        families.back().all.add(metrics);
        byProfile[instance.profile].add(metrics);
        all.add(metrics);
    }
};

/// Names every performance with an inversion on the way, so that it can be looked at with `veltest show`.
Rows measureAll(std::span<const VInstance> instances, const RVVelParams& params) {
    Rows rows;
    for (const VInstance& instance : instances) {
        const VMetrics metrics = vMeasure(instance, instance.shaped(1.0, params));
        if (metrics.inv > 0) {
            platform::printLine("  (inverted accent: {} {} seed {})", instance.sc.family,
                                vProfileText(instance.profile), instance.seed);
        }
        rows.add(instance, metrics);
    }
    return rows;
}

// `verbose` adds the rows themselves; failures are printed and counted either way.
bool judgePairs(const Rows& rows, bool verbose) {
    bool passed = true;
    for (const FamilyRows& family : rows.families) {
        for (const auto& [profile, row] : family.byProfile) {
            if (verbose) platform::printLine(vRow(fmt::format("  {} / {}", family.name, vProfileText(profile)), row));
            for (const std::string_view failure : failuresOf(profile, row)) {
                platform::printLine("    ✗ {}", failure);
                passed = false;
            }
        }
    }
    return passed;
}

void printTotals(const Rows& rows) {
    const auto printTotal = [](std::string_view name, const VAgg& row) {
        platform::printLine(vRow(fmt::format("all / {}", name), row));
    };
    platform::printLine();
    for (const auto& [profile, row] : rows.byProfile) printTotal(vProfileText(profile), row);
    for (const FamilyRows& family : rows.families) printTotal(family.name, family.all);
    platform::printLine(vRow("ALL", rows.all));
}

/// The percentage of the skilled player's notes whose role, melody or accompaniment, the model recognises.
double melodyDetectionRate(std::span<const VInstance> instances) {
    std::int64_t notes = 0;
    std::int64_t recognised = 0;
    for (const VInstance& instance : instances) {
        // Instances of the other profiles add neither to the notes nor to the hits.
        if (instance.profile != VProfile::skilled) continue;
        const std::vector<RVVelRole> roles = instance.roles();
        notes += std::ssize(roles);
        for (std::size_t note = 0; note < roles.size(); ++note) {
            // Roles come one per recorded note, and those are in the score's order, so one index
            // serves both lists.
            if (roles[note].lead == instance.sc.notes[note].lead) ++recognised;
        }
    }
    // With 190 of 200 notes recognised this gives 95. The lower bound of 1 turns a set without
    // skilled notes into 0 and not 0 / 0.
    return static_cast<double>(recognised) * 100 / static_cast<double>(std::max<std::int64_t>(notes, 1));
}

bool reportSet(std::string_view title, std::span<const VInstance> instances, const RVVelParams& params, bool verbose) {
    platform::printLine(title);
    platform::printLine(vHeader());
    // Runs before any row is printed, so the notices of inverted accents appear between the header
    // and the rows.
    const Rows rows = measureAll(instances, params);
    const bool passed = judgePairs(rows, verbose);
    printTotals(rows);
    platform::printLine("Melody detection: {:.1f}% of notes classified like the score (melody vs. accompaniment)",
                        melodyDetectionRate(instances));
    platform::printLine("Objective: {:.4f} (1.0 = input left unchanged)", vObjective(params, instances));
    return passed;
}

}  // namespace

// The texts are literals, so the views stay valid after the call.
std::vector<std::string_view> failuresOf(VProfile profile, const VAgg& row) {
    std::vector<std::string_view> failures;
    if (profile == VProfile::skilled) {
        // With the allowance of 0.5, a mean error that goes from 2.0 to 2.5 still passes, and 2.6
        // fails.
        if (row.each(row.rmseIn) + kSkilledAllowance < row.each(row.rmseOut)) {
            failures.emplace_back("skilled player made worse");
        }
    } else if (row.rmseIn <= row.rmseOut) {
        failures.emplace_back("no improvement");
    }
    // Holds for every profile, and a single inversion in the whole row is enough, however much the
    // error has dropped.
    if (row.inv > 0) failures.emplace_back("deliberate accents reversed");
    return failures;
}

bool vEvaluate(const RVVelParams& params, bool verbose) {
    constexpr std::string_view kHeldOutTitle =
        "\nHELD-OUT SET (new seeds; waltz, woodwind runs and 3+3+2 ostinato never seen in training)";
    // Both results are stored before they are combined. With the calls placed directly around
    // `&&`, a failed training set would suppress the held-out report.
    const bool trainingPassed = reportSet("TRAINING SET", vInstances(/*test=*/false), params, verbose);
    const bool heldOutPassed = reportSet(kHeldOutTitle, vInstances(/*test=*/true), params, verbose);
    return trainingPassed && heldOutPassed;
}

}  // namespace rilvo::veltrain
