// Sums and products of ticks that give nothing once a value leaves `kValueLimit`. Event-list numbers can be anything
// that 64 bits hold; a position or a length that needs a value beyond the limit on the way has no value.
#pragma once

#include <optional>

#include "engine/model/arithmetic.hpp"
#include "engine/model/limits.hpp"
#include "engine/model/note.hpp"

namespace rilvo {

using MaybeTicks = std::optional<Tick>;

inline MaybeTicks bounded(Tick value) {
    return kValueLimit.admits(value) ? MaybeTicks(value) : std::nullopt;
}

inline MaybeTicks bounded(MaybeTicks value) {
    return value ? bounded(*value) : std::nullopt;
}

inline MaybeTicks boundedSum(MaybeTicks left, MaybeTicks right) {
    return left && right ? bounded(checkedSum(*left, *right)) : std::nullopt;
}

inline MaybeTicks boundedProduct(MaybeTicks left, MaybeTicks right) {
    return left && right ? bounded(checkedProduct(*left, *right)) : std::nullopt;
}

/// The count of a quad's column that starts at 1, as a count from 0.
inline MaybeTicks fromOne(std::int64_t number) {
    return boundedSum(bounded(number), -1);
}

}  // namespace rilvo
