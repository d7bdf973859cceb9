// Throws arbitrary bytes at the atlas reader and looks up every region it accepted, so no
// atlas text can crash reading or leave a region pointing at a page that is not there.
#include "engine/TextureAtlas.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto atlas = engine::parseTextureAtlas(text, nullptr);
    if (!atlas)
        return 0;
    for (const engine::AtlasRegion& region : atlas->regions) {
        if (region.page < 0 || static_cast<std::size_t>(region.page) >= atlas->pages.size())
            std::abort();
        atlas->pageSize(region.page);
        if (atlas->findRegion(region.name) == nullptr)
            std::abort();
    }
    return 0;
}
