// Text on screen: labels in a TTF font (drawn into one picture by SDL2_ttf) and labels in
// a bitmap font (one quad a glyph from the font's page pictures).
#pragma once

#include "engine/BitmapFont.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/TextAlign.h"
#include "engine/TrueTypeText.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

/// A TTF label. Content size = its box when it has one, else the text's own size; anchor
/// (0.5, 0.5). The text is drawn again whenever the text, font, size, box, alignment or
/// shrinking changes; its colour, the node's tint and opacity are applied when drawing.
/// A missing font draws nothing (one warning) and has content size 0 × 0 without a box.
class Label : public Node {
public:
    /// `box` 0 × 0 = as big as the text; a box with only a width wraps within that width.
    static std::shared_ptr<Label> create(const std::string& text, const std::string& fontFile,
                                         float fontSize, Size box = {},
                                         TextAlign align = TextAlign::Left,
                                         VerticalAlign verticalAlign = VerticalAlign::Top);
    Label();

    std::string className() const override { return "Label"; }

    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    void setFontFile(const std::string& fontFile);
    const std::string& fontFile() const { return style_.fontFile; }
    void setFontSize(float size);
    float fontSize() const { return style_.fontSize; }
    /// The box the text is laid out in (0 × 0: none).
    void setBox(Size box);
    Size box() const { return style_.box; }
    void setAlignment(TextAlign align, VerticalAlign verticalAlign);
    TextAlign alignment() const { return style_.align; }
    VerticalAlign verticalAlignment() const { return style_.verticalAlign; }
    /// Lowers the font size until the text fits its box (a no-op without a box).
    void setShrinkToFit(bool shrink);
    bool shrinksToFit() const { return style_.shrinkToFit; }
    /// The glyphs' colour (white by default); the node's tint multiplies it.
    void setTextColor(Color4 color) { textColor_ = color; }
    Color4 textColor() const { return textColor_; }

    /// The font size the text was drawn at (smaller than fontSize() when shrunk).
    float drawnFontSize() const { return drawn_.fontSize; }
    /// The size of the text block itself, inside the box.
    Size textSize() const { return drawn_.textSize; }
    /// The drawn text in white (for tests and tools).
    ImagePtr image() const { return drawn_.image; }

    void draw(Renderer& renderer, const Affine& world, Color4 displayed) override;

private:
    void redraw();

    std::string text_;
    TrueTypeStyle style_;
    Color4 textColor_;
    TrueTypeText drawn_;
};

/// A bitmap-font label (AngelCode .fnt). Content size = the text block: the widest line (or
/// the width given) by the lines' height; anchor (0.5, 0.5). Glyphs are coloured by the
/// node's tint. Characters the font lacks are skipped with one warning each; a missing or
/// unreadable font draws nothing.
class BitmapLabel : public Node {
public:
    /// `width` > 0 aligns the lines within that width, else within the widest line.
    static std::shared_ptr<BitmapLabel> create(const std::string& text, const std::string& fontFile,
                                               TextAlign align = TextAlign::Left, float width = 0);
    BitmapLabel();

    std::string className() const override { return "BitmapLabel"; }

    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    void setFontFile(const std::string& fontFile);
    const std::string& fontFile() const { return fontFile_; }
    void setAlignment(TextAlign align);
    TextAlign alignment() const { return options_.align; }
    void setWidth(float width);
    float width() const { return options_.width; }

    /// The placed glyphs, in the label's own points.
    const BitmapTextLayout& layout() const { return layout_; }

    void draw(Renderer& renderer, const Affine& world, Color4 displayed) override;

private:
    void relayout();

    std::string text_;
    std::string fontFile_;
    BitmapTextOptions options_;
    std::shared_ptr<const BitmapFontData> font_;
    BitmapTextLayout layout_;
    // The glyph quads of one page picture, in the label's own points.
    struct PageQuads {
        ImagePtr page;
        std::vector<Vertex> vertices;
        std::vector<int> indices;
    };
    std::vector<PageQuads> pages_;
    std::vector<Vertex> scratch_;
};

/// A bitmap font's page picture ready to draw: RGBA pages as they are; a grey page without
/// transparency becomes white with its grey as coverage. Cached by page name.
ImagePtr bitmapFontPage(const std::string& pictureName);

} // namespace engine
