// Feeds arbitrary bytes to the particle plist reader, then plays a few frames of whatever
// it made of them, so odd values are exercised in the simulation too.
#include "engine/ParticleData.h"
#include "engine/ParticleSystem.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A folder that does not exist, so textureFileName never reaches the disk.
    auto effect = std::make_shared<engine::ParticleData>(engine::parseParticlePlist(
        std::string_view(reinterpret_cast<const char*>(data), size), "/nonexistent-fuzz-folder"));
    engine::ParticleSystem system(effect);
    for (int frame = 0; frame < 5; ++frame)
        system.update(1.0f / 60.0f, {512, 384});
    system.buildQuads({});
    return 0;
}
