// `ilvora --inspect FILE`: loads one asset the way the game would, prints what it found as
// `key: value` lines (and a `warning:` line for everything it could not read or does not
// support), and with --shots draws the asset alone to DIR/inspect.png.
#pragma once

#include "RunnerOptions.h"

#include <ostream>

namespace runner {

/// Returns 0 if the asset loaded, 1 if it could not.
int inspectAsset(const RunnerOptions& options, std::ostream& out);

} // namespace runner
