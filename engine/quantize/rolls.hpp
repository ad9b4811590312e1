// Rolled chords: three or more notes of like length, spread quickly in one direction and held together.
#pragma once

#include "engine/quantize/onsets.hpp"

namespace rilvo::quantize {

/// The rolls among the heads `mains`, each a list of heads in time order. No head is in two.
Groups findRolls(const Onsets& onsets, IndexSpan mains);

}  // namespace rilvo::quantize
