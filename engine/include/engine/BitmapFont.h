// Bitmap fonts in the AngelCode BMFont text layout (.fnt): reading the file into plain
// data, and placing the glyphs of a string as textured quads for a label to draw.
#pragma once

#include "engine/TextAlign.h"
#include "engine/Types.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

/// The `info` line: how the font was made. Missing keys keep these defaults.
struct BitmapFontInfo {
    std::string face;
    /// Pixels; negative when it was matched to the character height (use the magnitude).
    int size = 0;
    bool bold = false;
    bool italic = false;
    std::string charset;
    bool unicode = false;
    int stretchH = 100;
    bool smooth = false;
    int aa = 1;
    /// Up, right, down, left; already inside the glyph rectangles.
    int padding[4] = {0, 0, 0, 0};
    /// Horizontal, vertical gap between glyph images on the page.
    int spacing[2] = {0, 0};
    int outline = 0;
};

/// The `common` line, in pixels of the font's own size.
struct BitmapFontCommon {
    int lineHeight = 0;
    /// From the top of a line down to its baseline.
    int base = 0;
    int scaleW = 0;
    int scaleH = 0;
    int pages = 1;
    bool packed = false;
    int alphaChnl = 0;
    int redChnl = 0;
    int greenChnl = 0;
    int blueChnl = 0;
};

/// One `char` line. x, y: top-left of the image on its page, y counted from the top row;
/// yOffset from the top of the line down to the top of the image. Sizes are never negative.
struct BitmapGlyph {
    int id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int xOffset = 0;
    int yOffset = 0;
    int xAdvance = 0;
    int page = 0;
    int channel = 15;
};

/// A parsed font. Pages map page id → picture name (from a loader: relative to the asset
/// root, ready for PictureCache; from parseBitmapFont: as written in the file).
struct BitmapFontData {
    BitmapFontInfo info;
    BitmapFontCommon common;
    std::map<int, std::string> pages;
    std::unordered_map<int, BitmapGlyph> glyphs;
    /// Pen move in pixels before `second` when it follows `first`, keyed by kerningKey().
    std::unordered_map<std::uint64_t, int> kernings;

    static std::uint64_t kerningKey(int first, int second) {
        return (std::uint64_t(std::uint32_t(first)) << 32) | std::uint32_t(second);
    }
    /// The glyph for character code `id`, or nullptr.
    const BitmapGlyph* glyph(int id) const;
    /// The kerning amount in pixels for the pair, 0 when none.
    int kerning(int first, int second) const;
};

/// Reads the text layout of a .fnt. Never throws or crashes on garbage: returns nothing
/// (and a reason in `error`, if given) for XML or binary files, or when there is no
/// `common` line or no glyph. Unknown tags and keys are ignored.
std::optional<BitmapFontData> parseBitmapFont(std::string_view text, std::string* error = nullptr);

/// The font file `name` under the asset root, parsed once and cached by name. A missing or
/// unreadable file gives a font without glyphs (draws nothing), one warning and an `asset`
/// event of kind "font".
std::shared_ptr<const BitmapFontData> loadBitmapFont(const std::string& name);

/// One glyph to draw: `rect` in the text block's own space (design points, y up, origin at
/// the block's bottom-left), `source` in page pixels with its origin at the image's top-left.
struct GlyphQuad {
    int page = 0;
    Rect rect;
    Rect source;
};

/// How to place a string. `scale` multiplies the font's own pixel size. With `width` > 0
/// lines are aligned within that width, otherwise within the widest line.
struct BitmapTextOptions {
    float scale = 1.0f;
    TextAlign align = TextAlign::Left;
    float width = 0.0f;
};

/// The placed string. `size` is the block: the widest line (advances plus kerning) by
/// line count × line height. `missing` lists the characters (code points) without a glyph,
/// each once, for the caller to warn about; they are skipped.
struct BitmapTextLayout {
    std::vector<GlyphQuad> quads;
    Size size;
    int lineCount = 0;
    std::vector<char32_t> missing;
};

/// Lays out UTF-8 `text`: "\n" breaks lines (never drawn), "\r" is ignored, kerning is
/// applied between neighbours on a line, empty glyph images (spaces) only advance the pen.
BitmapTextLayout layoutBitmapText(const BitmapFontData& font, std::string_view text,
                                  const BitmapTextOptions& options = {});

} // namespace engine
