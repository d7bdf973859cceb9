// The window's sound device: a machine without one hears nothing and reads one line about
// it, not the sound library's own pages of errors.
#pragma once

#include <ostream>

namespace runner {

/// Stops alsa-lib printing its own errors on standard error for the rest of the process
/// (SDL's ALSA driver loads the same library later). Does nothing where it is not installed.
void quietenSoundLibrary();

/// Opens the sound device. When there is none, writes one line to `out` saying the game plays
/// silent (the event log and --verbose say why) and returns false.
bool openSoundDevice(std::ostream& out);

} // namespace runner
