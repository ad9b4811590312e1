// zorez logiccheck: the Logic Pro road of the engine, replayed offline on the files that the application gets.
#pragma once

#include "platform/console.hpp"

namespace rilvo::cli {

/// Words: the selected notes' event-list text, the context notes' text, the region (a file with the region line, or
/// a position such as "5 1 1 1"), the exported MIDI file, and optionally the mode, strength, humanize and velocity.
/// Prints the calibrated map and a summary; when RV_EXPECT names a file of note keys, compares the end state with it.
bool logicCheck(platform::Words words);

}  // namespace rilvo::cli
