// Sound inspection; see SoundInfo.h.
#include "engine/SoundInfo.h"

#include "AudioFiles.h"
#include "engine/Audio.h"

#include <SDL_mixer.h>

namespace engine {

// Loads one sound just to measure it; on failure `loaded` is left unset here and `error` says why.
SoundInfo readSoundInfo(const std::string& path) {
    SoundInfo info;
    if (!Audio::shared().hasDevice()) {
        info.error = "no audio device could be opened";
        return info;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    // Drops any older SDL message, so the text read after a failed load is not a leftover.
    SDL_ClearError();
    Mix_Chunk* chunk = loadSoundChunk(path);
    if (!chunk) {
        info.error = *Mix_GetError() ? Mix_GetError() : "not a readable sound file";
        return info;
    }
    // The length is counted in the device's format: 176400 bytes of 16-bit stereo at 44100 Hz give
    // 176400 / 4 / 44100 = 1 second.
    const int bytesPerFrame = SDL_AUDIO_BITSIZE(format) / 8 * channels;
    info.loaded = chunk->alen > 0 && bytesPerFrame > 0 && frequency > 0;
    if (info.loaded)
        info.seconds = double(chunk->alen) / bytesPerFrame / frequency;
    else
        info.error = "no samples";
    info.sampleRate = frequency;
    info.channels = channels;
    Mix_FreeChunk(chunk);
    return info;
}

} // namespace engine
