// Public. Writes edit steps as Cubase Logical Editor presets. Equal input gives the same bytes.
#pragma once

#include <string>

#include "engine/planning/step.hpp"

namespace rilvo {

/// By how much the mark preset lengthens every note, and the unmark preset shortens it.
inline constexpr Tick rvMarkTicks = 7;

/// The preset that carries out one step, as `rvSimulateFull` does. Velocities are limited to what the format holds;
/// all other values are written as they are.
std::string rvStepXML(const RVStep& step);

/// The presets that make every note `rvMarkTicks` longer, and shorter again.
std::string rvMarkXML();
std::string rvUnmarkXML();

/// A preset whose filter matches no note.
std::string rvIdleXML();

}  // namespace rilvo
