/*
 * Searches for the parameters that do best on the training performances, then scores the result on
 * held-out ones. The held-out set is built after the search has ended and has no part in it, so
 * its two scores compare the found set with the built-in one on performances that did not steer
 * the search.
 */
#include "veltrain/training.hpp"

#include "platform/console.hpp"
#include "veltrain/coordinate_search.hpp"
#include "veltrain/objective.hpp"

namespace rilvo::veltrain {
namespace {

std::size_t countNotes(std::span<const VInstance> instances) {
    std::size_t notes = 0;
    for (const VInstance& instance : instances) notes += instance.notes.size();
    return notes;
}

}  // namespace

std::string vParamsSource(const RVVelParams& params) {
    std::string source;
    // Three decimals: 0.12345 prints as 0.123, so the printed set may score slightly differently
    // from the one just measured.
    for (const VSpec& spec : vSpecs) source += fmt::format("        p.{} = {:.3f}\n", spec.name, params.*spec.kp);
    return source;
}

void vTrain(std::int64_t sweeps, bool fresh) {
    const std::vector<VInstance> training = vInstances(/*test=*/false);
    // The search calls back into `training`, which must outlive it.
    CoordinateSearch search([&](const RVVelParams& params) { return vObjective(params, training); },
                            fresh ? RVVelParams{} : RVVelParams::trained);
    platform::printLine("Training on {} performances ({} notes); start objective {:.4f} (1.0 = unchanged input)",
                        training.size(), countNotes(training), search.best());
    search.run(sweeps);

    const std::vector<VInstance> heldOut = vInstances(/*test=*/true);
    platform::printLine("Held-out objective: {:.4f} (trained) vs {:.4f} (current defaults)",
                        vObjective(search.params(), heldOut), vObjective(RVVelParams::trained, heldOut));
    platform::printLine("\nTrained parameters:\n{}", vParamsSource(search.params()));
}

}  // namespace rilvo::veltrain
