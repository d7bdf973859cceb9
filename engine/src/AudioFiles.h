// Sound files read the engine's one way (ReadFile.h) and decoded by SDL2_mixer from memory.
#pragma once

#include <string>

struct Mix_Chunk;

namespace engine {

/// The sound at `path` decoded whole; nullptr when it is missing, not a regular file, larger
/// than a sound file may be or not decodable. Needs the mixer open.
Mix_Chunk* loadSoundChunk(const std::string& path);

} // namespace engine
