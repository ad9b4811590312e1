// Tries the velocity model on recorded playing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/shaping/velocity_params.hpp"
#include "veltrain/smf_writer.hpp"

namespace rilvo::veltrain {

struct ShapedCopy {
    EncodedSMF file;
    std::size_t notes;
    std::size_t changed;  ///< Notes with a new velocity.
};

/// A MIDI file with its velocities shaped by `amount` (0...1); nothing when `source` cannot be read as one. Any bytes
/// are safe to pass.
///
/// The copy keeps only notes, tempi and signatures. Its tracks are named by their number and play program 0 on one
/// channel; tracks without notes are left out.
std::optional<ShapedCopy> shapedCopy(std::span<const std::uint8_t> source, double amount, const RVVelParams& params);

/// Writes the shaped copy of "take.mid" beside it as "take-shaped.mid", and prints a summary or what went wrong.
/// It takes the amount as the percentage that the user gave, since 0.29 × 100 is no longer 29.
bool vShapeFile(const std::string& path, double percent, const RVVelParams& params);

}  // namespace rilvo::veltrain
