#include "engine/shaping/order_repair.hpp"

#include <algorithm>

#include "engine/model/arithmetic.hpp"
#include "engine/model/note.hpp"

namespace rilvo {
namespace {

/// A difference of velocity that no player makes by accident.
constexpr double kClearDifference = 8.0;

// Mending one pair can disturb the next, so both repairs make several passes.
constexpr int kPullPasses = 30;
constexpr int kStepPasses = 4;

}  // namespace

void ClearAccents::findAmong(IndexSpan neighbours) {
    for (std::size_t next = 1; next < neighbours.size(); ++next) {
        const std::size_t first = neighbours[next - 1];
        const std::size_t second = neighbours[next];
        if (played_[first] - played_[second] >= kClearDifference) pairs_.push_back({.louder = first, .softer = second});
        if (played_[second] - played_[first] >= kClearDifference) pairs_.push_back({.louder = second, .softer = first});
    }
}

std::vector<std::int64_t> ClearAccents::keepIn(std::vector<double> shaped) const {
    for (int pass = 0; pass < kPullPasses; ++pass) {
        if (!pullApart(shaped)) break;
    }
    std::vector<std::int64_t> velocities =
        mapped(shaped, [](double value) { return clampVelocity(roundToInt(value)); });
    for (int pass = 0; pass < kStepPasses; ++pass) stepApart(velocities);
    return velocities;
}

/// Moves both notes of a pair the same share of the way back to the playing, until they lie one step apart.
bool ClearAccents::pullApart(std::span<double> shaped) const {
    bool changed = false;
    for (const auto& [louder, softer] : pairs_) {
        const double difference = shaped[louder] - shaped[softer];
        if (difference >= 1.0) continue;
        const double share = std::min((1.0 - difference) / (played_[louder] - played_[softer] - difference), 1.0);
        shaped[louder] += (played_[louder] - shaped[louder]) * share;
        shaped[softer] += (played_[softer] - shaped[softer]) * share;
        changed = true;
    }
    return changed;
}

/// Raises the louder note above the softer one; at the top of the range the softer one makes room.
void ClearAccents::stepApart(std::span<std::int64_t> velocities) const {
    for (const auto& [louder, softer] : pairs_) {
        std::int64_t& loud = velocities[louder];
        std::int64_t& soft = velocities[softer];
        if (loud > soft) continue;
        if (loud == kMaxVelocity) {
            soft = kMaxVelocity - 1;
        } else if (soft < kMaxVelocity) {
            loud = soft + 1;
        } else {
            // The softer note holds the top and the louder one lies under it: raising the louder one would leave the
            // range, so the softer one goes below it instead.
            soft = std::max(loud - 1, kMinVelocity);
            loud = soft + 1;
        }
    }
}

}  // namespace rilvo
