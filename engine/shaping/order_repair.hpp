// A note that was played clearly louder than its neighbour stays the louder one, whatever the shaping wanted.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/model/grouping.hpp"

namespace rilvo {

class ClearAccents {
public:
    /// Keeps a view of `played`, the velocities by note.
    explicit ClearAccents(std::span<const double> played) : played_(played) {}

    /// Records the clear differences between consecutive notes of `neighbours`.
    void findAmong(IndexSpan neighbours);

    /// `shaped` rounded to velocities in 1...127, with the recorded differences kept in their order.
    std::vector<std::int64_t> keepIn(std::vector<double> shaped) const;

private:
    struct Pair {
        std::size_t louder;
        std::size_t softer;
    };

    bool pullApart(std::span<double> shaped) const;
    void stepApart(std::span<std::int64_t> velocities) const;

    std::span<const double> played_;
    std::vector<Pair> pairs_;
};

}  // namespace rilvo
