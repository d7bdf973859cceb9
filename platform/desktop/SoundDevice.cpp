// The window's sound device; see SoundDevice.h.
#include "SoundDevice.h"

#include <engine/Audio.h>

#include <dlfcn.h>

namespace runner {
namespace {

// alsa-lib's snd_lib_error_handler_t.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                  const char* format, ...);

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

} // namespace

void quietenSoundLibrary() {
    // Kept open for good: the handler lives in the library, which must not be unloaded and
    // loaded afresh when SDL closes its driver.
    static void* const alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa)
        return;
    using SetHandler = int (*)(AlsaErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&ignoreAlsaError);
}

bool openSoundDevice(std::ostream& out) {
    if (engine::Audio::shared().hasDevice())
        return true;
    out << "ilvora: no sound device could be opened, so the game plays silent "
           "(--verbose says why)\n";
    return false;
}

} // namespace runner
