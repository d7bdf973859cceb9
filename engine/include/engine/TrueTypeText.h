// Text drawn from TTF fonts through SDL2_ttf into a CPU image, ready for a label to show.
#pragma once

#include "engine/Image.h"
#include "engine/TextAlign.h"
#include "engine/Types.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// How to draw a TTF text. Sizes are in pixels (= design points at the design size).
struct TrueTypeStyle {
    /// A TTF file under the asset root (or an absolute path).
    std::string fontFile;
    float fontSize = 24.0f;
    Color4 color;
    /// The box the text is placed in; a zero width means no width limit (no wrapping) and
    /// a zero height means the block's own height.
    Size box;
    TextAlign align = TextAlign::Left;
    VerticalAlign verticalAlign = VerticalAlign::Top;
    /// Breaks lines between words to stay within the box's width.
    bool wordWrap = true;
    /// Lowers the font size (down to 1) until the text fits the box.
    bool shrinkToFit = false;
};

/// A drawn text: the image (box-sized when there is a box, else as big as the text), the
/// font size finally used, and the size of the text block inside the image.
struct TrueTypeText {
    std::shared_ptr<Image> image;
    float fontSize = 0.0f;
    Size textSize;
};

/// What a TTF file holds at one size, in pixels (for tools that inspect assets).
struct TrueTypeFontInfo {
    bool loaded = false;
    std::string family;
    std::string style;
    int faces = 0;
    int height = 0;
    int ascent = 0;
    int descent = 0;
    int lineSkip = 0;
};

/// Opens `fontFile` (under the asset root) at `size` like a label would, reporting a missing
/// font the same way.
TrueTypeFontInfo inspectTrueTypeFont(const std::string& fontFile, float size = 24.0f);

/// Draws UTF-8 `text` ("\n" breaks lines) in straight-alpha RGBA of the style's colour.
/// A missing or unreadable font gives an empty image, one warning and an `asset` event
/// of kind "font". Opened fonts are kept by (file, size) for the process.
TrueTypeText renderTrueTypeText(std::string_view text, const TrueTypeStyle& style);

} // namespace engine
