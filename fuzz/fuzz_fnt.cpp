// Throws arbitrary bytes at the bitmap-font reader and lays out a string with whatever
// it accepted, so neither reading nor placing can be crashed by a hostile .fnt.
#include "engine/BitmapFont.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto font = engine::parseBitmapFont(text)) {
        engine::BitmapTextOptions options;
        options.align = engine::TextAlign::Center;
        engine::layoutBitmapText(*font, "AV To\nW\xC3\xA9!\xFF", options);
    }
    return 0;
}
