/*
 * Checks that BMFont text descriptions are parsed into font data and that text is laid out from
 * them as quads. Two real samples are read from disk, while short inline descriptions make each
 * expected coordinate easy to work out by hand. A parsed font goes into the layout call, which
 * returns quads, a block size, a line count and the characters it had no glyph for. Layout y grows
 * upwards from the bottom of the block, while source rectangles stay in page pixels.
 */
#include "engine/BitmapFont.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using engine::BitmapTextOptions;
using engine::TextAlign;

// A file that cannot be opened gives an empty string. The parser refuses that, so a wrong sample
// path shows up as a failed parse.
std::string readSample(const std::string& name) {
    std::ifstream in(std::string(ILVORA_SAMPLES) + "/bmfont/lato/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const engine::BitmapFontData& lato32() {
    // Parsed on the first call and kept for the whole process, so every caller shares one const
    // font.
    static const engine::BitmapFontData font =
        *engine::parseBitmapFont(readSample("Lato-Regular-32.fnt"));
    return font;
}

TEST(BitmapFont, ReadsTheLatoSamples) {
    const struct {
        const char* file;
        int size;
        int lineHeight;
        int base;
        size_t kernings;
    } cases[] = {{"Lato-Regular-16.fnt", 16, 19, 16, 188},
                 {"Lato-Regular-32.fnt", 32, 38, 32, 590}};
    for (const auto& c : cases) {
        std::string error;
        const auto font = engine::parseBitmapFont(readSample(c.file), &error);
        ASSERT_TRUE(font) << c.file << ": " << error;
        EXPECT_EQ(font->info.face, "Lato-Regular");
        EXPECT_EQ(font->info.size, c.size);
        EXPECT_TRUE(font->info.unicode);
        EXPECT_EQ(font->common.lineHeight, c.lineHeight);
        EXPECT_EQ(font->common.base, c.base);
        EXPECT_EQ(font->common.scaleW, 512);
        EXPECT_EQ(font->glyphs.size(), 96u);
        EXPECT_EQ(font->kernings.size(), c.kernings);
        EXPECT_EQ(font->pages.at(0), "lato.png");
    }
    const engine::BitmapGlyph* a = lato32().glyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->x, 315);
    EXPECT_EQ(a->y, 108);
    EXPECT_EQ(a->xAdvance, 22);
    // Kerning depends on the order of the pair: "To" is drawn 4 closer, "oT" is not moved.
    EXPECT_EQ(lato32().kerning('T', 'o'), -4);
    EXPECT_EQ(lato32().kerning('o', 'T'), 0);
    EXPECT_NE(lato32().glyph('\n'), nullptr) << "this generator writes a glyph for the newline";
}

TEST(BitmapFont, PlacesAGlyphFromTheTopOfItsLine) {
    const auto font = engine::parseBitmapFont(
        "common lineHeight=38 base=32 scaleW=512 scaleH=256\n"
        "char id=65 x=100 y=20 width=15 height=17 xoffset=1 yoffset=15 xadvance=17\n");
    ASSERT_TRUE(font);
    const auto layout = engine::layoutBitmapText(*font, "A");
    ASSERT_EQ(layout.quads.size(), 1u);
    const engine::Rect& r = layout.quads[0].rect;
    // Block of one 38-point line, baseline 6 above its bottom: top = 6 + 32 − 15.
    EXPECT_FLOAT_EQ(r.minX(), 1);
    // Right edge is xoffset 1 + width 15 = 16, and the bottom is 23 − 17 = 6, which is the
    // baseline. The block is 17 wide because it is measured by xadvance, not by the drawn edge.
    EXPECT_FLOAT_EQ(r.maxX(), 16);
    EXPECT_FLOAT_EQ(r.maxY(), 23);
    EXPECT_FLOAT_EQ(r.minY(), 6);
    EXPECT_FLOAT_EQ(layout.quads[0].source.origin.x, 100);
    EXPECT_FLOAT_EQ(layout.quads[0].source.origin.y, 20);
    EXPECT_EQ(layout.size, (engine::Size{17, 38}));

    BitmapTextOptions doubled;
    doubled.scale = 2;
    const auto big = engine::layoutBitmapText(*font, "A", doubled);
    EXPECT_FLOAT_EQ(big.quads[0].rect.maxY(), 46);
    EXPECT_FLOAT_EQ(big.quads[0].rect.size.width, 30);
}

TEST(BitmapFont, LinesKerningAndAlignment) {
    // "AV" is 22 − 3 (kerning) + 22 = 41 wide; "A" alone 22; "\n" is never drawn.
    const struct {
        TextAlign align;
        float secondLineX;
    } cases[] = {{TextAlign::Left, 0}, {TextAlign::Center, 9.5f}, {TextAlign::Right, 19}};
    for (const auto& c : cases) {
        BitmapTextOptions options;
        options.align = c.align;
        const auto layout = engine::layoutBitmapText(lato32(), "AV\nA", options);
        ASSERT_EQ(layout.quads.size(), 3u);
        EXPECT_EQ(layout.lineCount, 2);
        EXPECT_EQ(layout.size, (engine::Size{41, 76}));
        EXPECT_FLOAT_EQ(layout.quads[1].rect.minX(), 19);
        // Slack on the second line is 41 − 22 = 19, so centring moves it by 9.5 and right
        // alignment by 19.
        EXPECT_FLOAT_EQ(layout.quads[2].rect.minX(), c.secondLineX);
        EXPECT_FLOAT_EQ(layout.quads[0].rect.maxY(), 76 - 8);
        EXPECT_FLOAT_EQ(layout.quads[2].rect.maxY(), 38 - 8);
    }
}

TEST(BitmapFont, SpacesAdvanceAndMissingCharactersAreSkippedAndListedOnce) {
    // The literal is split after \xFF because "A" is a hex digit and would otherwise be read as
    // part of the escape.
    const auto layout = engine::layoutBitmapText(lato32(), "A \xE2\x82\xAC\xE2\x82\xAC\xFF"
                                                           "A");
    ASSERT_EQ(layout.quads.size(), 2u);
    // The space gives no quad but still advances by 6.
    EXPECT_FLOAT_EQ(layout.quads[1].rect.minX(), 22 + 6);
    // The euro sign occurs twice and is listed once; the stray byte 0xFF is not valid UTF-8 and is
    // listed as U+FFFD.
    EXPECT_EQ(layout.missing, (std::vector<char32_t>{U'\u20AC', U'\uFFFD'}));
}

TEST(BitmapFont, GarbageIsRefusedWithoutACrash) {
    // The two cases with an explicit length contain zero bytes, at which a plain C string would
    // end.
    const std::string cases[] = {
        "",
        "<?xml version=\"1.0\"?><font></font>",
        std::string("BMF\x03\x01\x00\x00", 7),
        "info face=\"never closed\ncommon lineHeight=\n",
        "common lineHeight=10 base=8\n",
        std::string("\x00\xff=\"=\n==\"\"char\tid", 18),
    };
    for (const std::string& text : cases) {
        std::string error;
        EXPECT_FALSE(engine::parseBitmapFont(text, &error)) << text;
        EXPECT_FALSE(error.empty());
    }
    // Numbers out of range and negative sizes are tamed, not trusted.
    const auto odd =
        engine::parseBitmapFont("common lineHeight=99999999999999999999 base=-3\n"
                                "char id=66 width=-5 height=4 xadvance=+7 page=2147483648\n");
    ASSERT_TRUE(odd);
    // Too large a number stops at the largest int, a negative width becomes 0, and a leading plus
    // sign is accepted.
    EXPECT_EQ(odd->common.lineHeight, 2147483647);
    EXPECT_EQ(odd->glyph('B')->width, 0);
    EXPECT_EQ(odd->glyph('B')->xAdvance, 7);
    // A glyph of zero width has nothing to draw, so it makes no quad.
    EXPECT_TRUE(engine::layoutBitmapText(*odd, "BB").quads.empty());
}

} // namespace
