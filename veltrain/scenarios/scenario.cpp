/*
 * Turns scale degrees into pitches for the generators and puts their finished scores into range
 * and order.
 */
#include "veltrain/scenarios/scenario.hpp"

#include <algorithm>

#include "engine/model/arithmetic.hpp"
#include "veltrain/scenarios/notation.hpp"

namespace rilvo::veltrain {

// Floor division keeps degrees below the root correct: -1 gives octave -1 and step 6, so root - 12
// + 11.
std::int64_t vScale(std::int64_t root, std::int64_t degree) {
    constexpr std::int64_t kMajorScale[kScaleDegrees] = {0, 2, 4, 5, 7, 9, 11};
    return root + kOctave * floorDiv(degree, kScaleDegrees) + kMajorScale[floorMod(degree, kScaleDegrees)];
}

VScenario vFinish(VScenario scenario) {
    for (VSNote& note : scenario.notes) note.target = std::clamp<double>(note.target, kMinVelocity, kMaxVelocity);
    // Stable, so notes equal in start and pitch keep the order in which they were added.
    std::stable_sort(scenario.notes.begin(), scenario.notes.end(), [](const VSNote& left, const VSNote& right) {
        return left.pos != right.pos ? left.pos < right.pos : left.pitch > right.pitch;
    });
    return scenario;
}

}  // namespace rilvo::veltrain
