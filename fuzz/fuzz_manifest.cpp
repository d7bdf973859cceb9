// Throws arbitrary bytes at the asset manifest reader as one group, then asks for a name and
// the group's entries, so an artist's mistyped manifest can never crash the asset check.
#include "engine/AssetManifest.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::AssetManifest manifest;
    manifest.addGroup("pictures", text);
    manifest.contains("pictures_1_ (1).png");
    manifest.entriesOf("pictures");
    return 0;
}
