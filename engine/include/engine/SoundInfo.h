// What a sound file holds, read the way the game would play it (for asset inspection).
#pragma once

#include <string>

namespace engine {

struct SoundInfo {
    bool loaded = false;
    double seconds = 0; ///< length once decoded
    int sampleRate = 0; ///< of the decoded samples (the device's rate)
    int channels = 0;
    std::string error; ///< why it did not load
};

/// Decodes `path` (MP3, WAV, OGG) through the audio device the game uses; the device opens
/// if it is not open yet (use SDL's dummy driver where no sound card is wanted).
SoundInfo readSoundInfo(const std::string& path);

} // namespace engine
