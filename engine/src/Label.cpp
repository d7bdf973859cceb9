// TTF and bitmap-font labels. Both keep their drawing ready in the label's own points and
// only transform and colour it when drawn.
#include "engine/Label.h"

#include "engine/Log.h"

#include <algorithm>
#include <unordered_map>

namespace engine {
namespace {

// Turns strings into drawable data in two ways: a TTF label renders its whole text into one image,
// while a bitmap label collects textured quads for each font page. The setters store the new value
// and rebuild at once through redraw or relayout, which also set the content size, so draw works
// from finished data. Font pages come through bitmapFontPage, whose table of prepared pages is
// shared by all bitmap labels. World transform and colour stay out of the stored data and are
// applied in draw.
Color4 multiply(Color4 a, Color4 b) {
    return {static_cast<std::uint8_t>(a.r * b.r / 255), static_cast<std::uint8_t>(a.g * b.g / 255),
            static_cast<std::uint8_t>(a.b * b.b / 255), static_cast<std::uint8_t>(a.a * b.a / 255)};
}

// Two triangles over `rect`, texture coordinates u0…u1 left to right and vTop…vBottom.
void appendQuad(std::vector<Vertex>& vertices, std::vector<int>& indices, Rect rect, float u0,
                float u1, float vTop, float vBottom) {
    // Indices count from the start of the whole list, so the base is taken before the corners go
    // in: the second quad starts at 4 and gets 4, 5, 6, 4, 6, 7.
    const int base = static_cast<int>(vertices.size());
    const Color4 white;
    vertices.push_back({{rect.minX(), rect.minY()}, white, {u0, vBottom}});
    vertices.push_back({{rect.maxX(), rect.minY()}, white, {u1, vBottom}});
    vertices.push_back({{rect.maxX(), rect.maxY()}, white, {u1, vTop}});
    vertices.push_back({{rect.minX(), rect.maxY()}, white, {u0, vTop}});
    for (int corner : {0, 1, 2, 0, 2, 3})
        indices.push_back(base + corner);
}

// True if each texel is opaque with equal red, green and blue. A single coloured or partly
// transparent texel gives false. An image without texels gives true, which is why bitmapFontPage
// tests for empty first.
bool greyWithoutTransparency(const Image& image) {
    if (image.storedBox)
        return false; // the texels left out are transparent
    // Written as at + 3 rather than size() - 3, because the unsigned subtraction would wrap on a
    // buffer shorter than one texel.
    for (size_t at = 0; at + 3 < image.rgba.size(); at += 4) {
        const std::uint8_t* p = &image.rgba[at];
        if (p[3] != 255 || p[0] != p[1] || p[1] != p[2])
            return false;
    }
    return true;
}

} // namespace

// --- TTF labels ------------------------------------------------------------------------------

std::shared_ptr<Label> Label::create(const std::string& text, const std::string& fontFile,
                                     float fontSize, Size box, TextAlign align,
                                     VerticalAlign verticalAlign) {
    // The fields are filled directly instead of through the setters, so the text is rendered once
    // and not once per property.
    auto label = std::make_shared<Label>();
    label->text_ = text;
    label->style_.fontFile = fontFile;
    label->style_.fontSize = fontSize;
    label->style_.box = box;
    label->style_.align = align;
    label->style_.verticalAlign = verticalAlign;
    label->redraw();
    return label;
}

Label::Label() {
    setAnchorPoint({0.5f, 0.5f});
    // draw dereferences this pointer unchecked, so it must point to an image even before the first
    // redraw.
    drawn_.image = std::make_shared<Image>();
}

void Label::setString(const std::string& text) {
    if (text == text_)
        return;
    text_ = text;
    redraw();
}

void Label::setFontFile(const std::string& fontFile) {
    style_.fontFile = fontFile;
    redraw();
}

void Label::setFontSize(float size) {
    style_.fontSize = size;
    redraw();
}

void Label::setBox(Size box) {
    style_.box = box;
    redraw();
}

void Label::setAlignment(TextAlign align, VerticalAlign verticalAlign) {
    style_.align = align;
    style_.verticalAlign = verticalAlign;
    redraw();
}

void Label::setShrinkToFit(bool shrink) {
    style_.shrinkToFit = shrink;
    redraw();
}

void Label::redraw() {
    // Drawn white: the colour is applied per vertex, so changing it costs nothing.
    TrueTypeStyle style = style_;
    style.color = {};
    drawn_ = renderTrueTypeText(text_, style);
    const Image& image = *drawn_.image;
    // Each positive box side replaces the rendered one on its own: a 200 by 0 box around a 150 by
    // 40 image gives a content size of 200 by 40.
    setContentSize({style_.box.width > 0 ? style_.box.width : float(image.width),
                    style_.box.height > 0 ? style_.box.height : float(image.height)});
}

void Label::draw(Renderer& renderer, const Affine& world, Color4 displayed) {
    const Image& image = *drawn_.image;
    if (image.empty())
        return;
    // The quad spans the image's own size, not the content size. Colours multiply per channel: a
    // text red of 128 under a displayed red of 128 comes out as 128 * 128 / 255 = 64.
    drawImageQuad(renderer, &image, world, {0, 0}, {float(image.width), float(image.height)},
                  {0, 1}, {1, 0}, multiply(textColor_, displayed));
}

// --- Bitmap-font labels ----------------------------------------------------------------------

ImagePtr bitmapFontPage(const std::string& pictureName) {
    // `source` is the picture the entry was built from and `drawn` the one handed out; they are
    // the same object unless the page was converted.
    struct Page {
        ImagePtr source;
        ImagePtr drawn;
    };
    static std::unordered_map<std::string, Page> pages;
    ImagePtr source = PictureCache::shared().get(pictureName);
    Page& page = pages[pictureName];
    // The entry is reused only while the picture cache returns the same image object; a different
    // pointer means the page is prepared anew. Holding `source` also keeps its address from being
    // taken by another image.
    if (page.source == source && page.drawn)
        return page.drawn;
    page.source = source;
    page.drawn = source;
    if (!source->empty() && greyWithoutTransparency(*source)) {
        // The conversion works on a copy, since `source` is the very object the picture cache
        // hands out.
        auto coverage = std::make_shared<Image>(*source);
        for (size_t at = 0; at + 3 < coverage->rgba.size(); at += 4) {
            std::uint8_t* p = &coverage->rgba[at];
            // Alpha must be read from red before red is overwritten. A texel of 90, 90, 90, 255
            // becomes white with alpha 90, and black becomes fully transparent.
            p[3] = p[0];
            p[0] = p[1] = p[2] = 255;
        }
        measureCoverage(*coverage);
        page.drawn = coverage;
    }
    return page.drawn;
}

std::shared_ptr<BitmapLabel> BitmapLabel::create(const std::string& text,
                                                 const std::string& fontFile, TextAlign align,
                                                 float width) {
    auto label = std::make_shared<BitmapLabel>();
    label->text_ = text;
    label->fontFile_ = fontFile;
    label->options_.align = align;
    label->options_.width = width;
    label->relayout();
    return label;
}

BitmapLabel::BitmapLabel() {
    setAnchorPoint({0.5f, 0.5f});
}

void BitmapLabel::setString(const std::string& text) {
    // While no font is loaded, an equal text still goes on to relayout, so the first call on a
    // fresh label takes effect.
    if (text == text_ && font_)
        return;
    text_ = text;
    relayout();
}

void BitmapLabel::setFontFile(const std::string& fontFile) {
    fontFile_ = fontFile;
    relayout();
}

void BitmapLabel::setAlignment(TextAlign align) {
    options_.align = align;
    relayout();
}

void BitmapLabel::setWidth(float width) {
    options_.width = width;
    relayout();
}

// Rebuilds everything from file name, text and options. Quads are grouped by font page into one
// vertex and one index list each, so draw needs one call per page however many glyphs there are.
void BitmapLabel::relayout() {
    font_ = loadBitmapFont(fontFile_);
    layout_ = layoutBitmapText(*font_, text_, options_);
    for (const char32_t code : layout_.missing)
        logOnce(format("glyph:%s:%X", fontFile_.c_str(), unsigned(code)),
                "warning: font \"%s\" has no glyph for U+%04X", fontFile_.c_str(), unsigned(code));
    pages_.clear();
    // Maps a font's page number to its index in pages_, in order of first use: quads on pages 3,
    // 0, 3 put page 3 at index 0 and page 0 at index 1.
    std::unordered_map<int, size_t> pageSlot;
    for (const GlyphQuad& quad : layout_.quads) {
        auto slot = pageSlot.find(quad.page);
        if (slot == pageSlot.end()) {
            const auto file = font_->pages.find(quad.page);
            if (file == font_->pages.end()) {
                logOnce(format("page:%s:%d", fontFile_.c_str(), quad.page),
                        "warning: font \"%s\" has no page %d", fontFile_.c_str(), quad.page);
                continue;
            }
            slot = pageSlot.emplace(quad.page, pages_.size()).first;
            pages_.push_back({bitmapFontPage(file->second), {}, {}});
        }
        PageQuads& page = pages_[slot->second];
        // An empty picture offers no size to divide by. Its entry stays without indices, and draw
        // skips it.
        if (page.page->empty())
            continue;
        const float tw = float(page.page->width), th = float(page.page->height);
        const Rect& s = quad.source;
        // Texels become fractions of the page: a glyph from x 32 to 48 on a page 256 wide gets u
        // from 0.125 to 0.1875.
        appendQuad(page.vertices, page.indices, quad.rect, s.minX() / tw, s.maxX() / tw,
                   s.minY() / th, s.maxY() / th);
    }
    setContentSize({options_.width > 0 ? options_.width : layout_.size.width, layout_.size.height});
}

void BitmapLabel::draw(Renderer& renderer, const Affine& world, Color4 displayed) {
    for (const PageQuads& page : pages_) {
        if (page.indices.empty())
            continue;
        // The stored vertices stay in label space, so each draw transforms a copy. Keeping the
        // copy in a member lets its memory be reused.
        scratch_ = page.vertices;
        for (Vertex& v : scratch_) {
            v.position = world.apply(v.position);
            v.color = displayed;
        }
        renderer.drawTriangles(page.page.get(), scratch_.data(), scratch_.size(),
                               page.indices.data(), page.indices.size(), {});
    }
}

} // namespace engine
