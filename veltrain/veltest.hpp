// The `veltest` command: the workbench for the velocity model.
#pragma once

#include "platform/console.hpp"

namespace rilvo::veltrain {

/// Runs `train [sweeps] [fresh]`, `export <dir>`, `show <family> <profile> [seed]` or `midi <file> [amount%]`. Any
/// other words, or none, evaluate the built-in parameters and check the model's rules.
bool velocityTest(platform::Words words);

}  // namespace rilvo::veltrain
