// Randomness that depends on its seed alone.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/model/arithmetic.hpp"

namespace rilvo {

/// The upper 53 of 64 random bits as a double in [0, 1).
constexpr double unitFromBits(std::uint64_t bits) {
    return static_cast<double>(bits >> 11) * 0x1p-53;
}

/// The SplitMix64 generator. A copy replays the same sequence.
struct RVRandom {
    static constexpr std::uint64_t kIncrement = 0x9e3779b97f4a7c15;

    constexpr explicit RVRandom(std::uint64_t startState) : state(startState) {}

    std::uint64_t state;

    constexpr std::uint64_t next() {
        state += kIncrement;
        std::uint64_t bits = state;
        bits = (bits ^ (bits >> 30)) * 0xbf58476d1ce4e5b9;
        bits = (bits ^ (bits >> 27)) * 0x94d049bb133111eb;
        return bits ^ (bits >> 31);
    }

    /// In [0, 1).
    constexpr double unit() { return unitFromBits(next()); }

    /// A standard normal value from two draws (Box-Muller, cosine form).
    double gauss() {
        const double radial = std::max(unit(), 1e-12);
        const double angular = unit();
        return std::cos(angular * kTwoPi) * std::sqrt(-2.0 * std::log(radial));
    }
};

/// Folds note data into a seed, in the manner of FNV-1a, so that a note draws the same values in every take.
class Seed {
public:
    constexpr Seed with(std::int64_t value) const {
        Seed folded;
        folded.hash_ = (hash_ ^ static_cast<std::uint64_t>(value)) * kPrime;
        return folded;
    }

    constexpr RVRandom generator() const { return RVRandom{hash_}; }

private:
    static constexpr std::uint64_t kPrime = 0x100000001b3;
    std::uint64_t hash_ = 0xcbf29ce484222325;
};

}  // namespace rilvo
