// The runner's modes, callable from main() and from tests.
#pragma once

#include <string>
#include <vector>

namespace runner {

/// Runs the command line `args` (without the program name); returns the exit status.
int runMain(const std::vector<std::string>& args);

} // namespace runner
