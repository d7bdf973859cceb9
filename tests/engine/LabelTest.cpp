/*
 * Draws TrueType labels, bitmap font labels and progress bars, and checks the pixels as well as
 * the reported sizes. Label images are inspected directly for alignment and wrapping; colour,
 * opacity and cropping are read from frames of the software renderer. Node positions count y
 * upwards from the bottom while frame rows count down from the top, so expected rows are converted
 * by hand. Each drawing follows the same order: beginFrame, visit, endFrame, then readFrame.
 */
#include "EngineFixture.h"
#include "EventCapture.h"

#include "engine/Actions.h"
#include "engine/Display.h"
#include "engine/Label.h"
#include "engine/ProgressBar.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using engine::TextAlign;
using engine::VerticalAlign;

const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Bounds of the covered pixels, with right and bottom exclusive. The start values lie beyond any
// picture, so the first covered pixel sets all four: one at column 3, row 5 gives 3, 4, 5, 6. With
// no coverage, left stays greater than right.
struct Ink {
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};

// The columns and rows that hold any glyph coverage.
Ink inkOf(const engine::Image& image) {
    Ink ink;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.alpha(x, y) > 0) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x + 1);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y + 1);
            }
    return ink;
}

// Red is in the highest byte and alpha in the lowest, so 0xFF0000FF is opaque red. Row 0 is the
// top of the frame.
std::uint32_t frameAt(const engine::Image& frame, int x, int y) {
    return frame.pixel(x, y);
}

struct TtfLabel : EventCapture {
    void SetUp() override {
        EventCapture::SetUp();
        // A skip in SetUp keeps the test body from running, but TearDown still runs and ends the
        // capture started above.
        if (!std::filesystem::exists(kFont))
            GTEST_SKIP() << "needs fonts-dejavu-core";
    }
};

TEST_F(TtfLabel, PlacesItsTextInTheBoxAsAligned) {
    const engine::Size box{240, 120};
    // Left/top gives the ink's own offsets; the others move it by the whole or half slack.
    const auto reference = engine::Label::create("Ilvora", kFont, 30, box);
    // Glyphs rarely touch the edges of their text area, so the other alignments are compared with
    // this ink and not with the box.
    const Ink base = inkOf(*reference->image());
    const float slackX = box.width - reference->textSize().width;
    const float slackY = box.height - reference->textSize().height;
    // Even half the slack is then over 10 pixels, so a label that ignored its alignment could not
    // pass within the tolerance of 1.
    ASSERT_GT(slackX, 20);
    ASSERT_GT(slackY, 20);
    const struct {
        TextAlign align;
        VerticalAlign verticalAlign;
        float dx, dy;
    } cases[] = {
        {TextAlign::Center, VerticalAlign::Center, slackX / 2, slackY / 2},
        {TextAlign::Right, VerticalAlign::Bottom, slackX, slackY},
        {TextAlign::Left, VerticalAlign::Bottom, 0, slackY},
        {TextAlign::Right, VerticalAlign::Top, slackX, 0},
    };
    for (const auto& c : cases) {
        const auto label =
            engine::Label::create("Ilvora", kFont, 30, box, c.align, c.verticalAlign);
        EXPECT_EQ(label->contentSize(), box);
        const Ink ink = inkOf(*label->image());
        EXPECT_NEAR(ink.left - base.left, c.dx, 1) << int(c.align);
        // Image rows grow downwards, so bottom alignment adds the whole vertical slack to the top
        // of the ink.
        EXPECT_NEAR(ink.top - base.top, c.dy, 1) << int(c.verticalAlign);
    }
    // Without a box the label is as big as its text.
    const auto loose = engine::Label::create("Ilvora", kFont, 30);
    EXPECT_EQ(loose->contentSize(), loose->textSize());
}

TEST_F(TtfLabel, ShrinksToTheLargestSizeThatFits) {
    const engine::Size box{120, 40};
    const auto label = engine::Label::create("Alphabet", kFont, 60, box);
    EXPECT_FLOAT_EQ(label->drawnFontSize(), 60);
    // A box alone does not shrink a single word: it keeps size 60 and runs over the width.
    EXPECT_GT(label->textSize().width, box.width);
    label->setShrinkToFit(true);
    const float shrunk = label->drawnFontSize();
    EXPECT_LT(shrunk, 60);
    EXPECT_LE(label->textSize().width, box.width);
    EXPECT_LE(label->textSize().height, box.height);
    EXPECT_EQ(label->contentSize(), box);
    // One point larger would not fit.
    const auto larger = engine::Label::create("Alphabet", kFont, shrunk + 1, box);
    EXPECT_TRUE(larger->textSize().width > box.width || larger->textSize().height > box.height);
    // Text that fits keeps its size.
    label->setBox({400, 100});
    // The fit is worked out again from the requested 60, not from the size last drawn, so a shrunk
    // label can grow back.
    EXPECT_FLOAT_EQ(label->drawnFontSize(), 60);
}

TEST_F(TtfLabel, WrapsWithinABoxWidth) {
    const auto one = engine::Label::create("the cat sat", kFont, 24);
    // A box height of 0 leaves the height free, so only the width of 70 limits the text.
    const auto wrapped = engine::Label::create("the cat sat", kFont, 24, {70, 0});
    EXPECT_LE(wrapped->textSize().width, 70);
    EXPECT_GE(wrapped->textSize().height, 2 * one->textSize().height);
    // The label takes the width of its box, even where the wrapped lines are narrower.
    EXPECT_FLOAT_EQ(wrapped->contentSize().width, 70);
}

TEST_F(TtfLabel, InspectionReadsTheFace) {
    const engine::TrueTypeFontInfo info = engine::inspectTrueTypeFont(kFont, 40);
    EXPECT_TRUE(info.loaded);
    EXPECT_EQ(info.family, "DejaVu Sans");
    EXPECT_GT(info.ascent, 0);
    // Descent is measured from the baseline and is negative below it.
    EXPECT_LT(info.descent, 0);
    EXPECT_GE(info.lineSkip, info.height - 1);
    // A name of its own: the missing-asset report comes once a process, and the broken-asset
    // test counts it for its own missing font.
    EXPECT_FALSE(engine::inspectTrueTypeFont("absent-label-font.ttf").loaded);
}

TEST_F(TtfLabel, DrawsInItsColourTimesTintAndOpacity) {
    auto label = engine::Label::create("H", kFont, 40);
    label->setTextColor({153, 78, 0, 255});
    label->setAnchorPoint({0, 0});
    label->setPosition(10, 10);
    const engine::Image& image = *label->image();
    // A pixel well inside a stroke.
    int ix = -1, iy = -1;
    for (int y = 1; y + 1 < image.height && ix < 0; ++y)
        for (int x = 1; x + 1 < image.width && ix < 0; ++x)
            if (image.alpha(x, y) == 255 && image.alpha(x - 1, y) == 255 &&
                image.alpha(x + 1, y) == 255 && image.alpha(x, y - 1) == 255 &&
                image.alpha(x, y + 1) == 255)
                ix = x, iy = y;
    ASSERT_GE(ix, 0);
    // The label's bottom edge is 10 above the bottom of a 96-row frame, so its top row is 96 − 10
    // − height. An image 40 high would start at row 46.
    const int fx = 10 + ix, fy = 96 - 10 - image.height + iy;
    auto renderer = engine::createSoftwareRenderer(128, 96, {128, 96});
    // Text colour, tint and opacity multiply, over black. At opacity 128, red is 153 × 128 / 255 ≈
    // 77 (0x4D) and green 78 × 128 / 255 ≈ 39 (0x27). The last tint has no green, so only red 0x99
    // is left.
    const struct {
        engine::Color3 tint;
        std::uint8_t opacity;
        std::uint32_t expected;
    } cases[] = {
        {{255, 255, 255}, 255, 0x994E00FF},
        {{255, 255, 255}, 128, 0x4D2700FF},
        {{255, 0, 255}, 255, 0x990000FF},
    };
    for (const auto& c : cases) {
        label->setColor(c.tint);
        label->setOpacity(c.opacity);
        renderer->beginFrame({0, 0, 0, 255});
        label->visit(*renderer);
        renderer->endFrame();
        const std::uint32_t got = frameAt(*renderer->readFrame(), fx, fy);
        // Only red, green and blue are compared; alpha is left out.
        for (int shift : {24, 16, 8})
            EXPECT_NEAR(int((got >> shift) & 255), int((c.expected >> shift) & 255), 1)
                << std::hex << got;
    }
}

// Moves the shared picture cache to the test media for one test and puts the earlier root back
// afterwards, as later tests in the process use the same cache.
struct BitmapLabelTest : EventCapture {
    void SetUp() override {
        EventCapture::SetUp();
        savedRoot_ = engine::PictureCache::shared().assetRoot();
        engine::PictureCache::shared().setAssetRoot(ILVORA_TEST_DATA "/media");
    }
    void TearDown() override {
        engine::PictureCache::shared().setAssetRoot(savedRoot_);
        EventCapture::TearDown();
    }
    std::string savedRoot_;
};

// tiny.fnt: 'X' a full square and 'O' a half-covered one on an 8-bit grey page, each 4 × 4,
// 2 below the top of an 8-point line, advancing 5.
TEST_F(BitmapLabelTest, GreyPagesGiveCoverageInTheLabelsTint) {
    auto label = engine::BitmapLabel::create("X?O", "tiny.fnt");
    // The missing '?' takes no room: two glyphs advancing 5 each make 10.
    EXPECT_EQ(label->contentSize(), (engine::Size{10, 8}));
    EXPECT_EQ(lines("log").size(), 1u) << "the missing '?' is reported";
    // Setting the text and the alignment again must not repeat the warning.
    label->setString("X?O");
    label->setAlignment(TextAlign::Left);
    EXPECT_EQ(lines("log").size(), 1u) << "once";

    label->setAnchorPoint({0, 0});
    label->setPosition(10, 10);
    label->setColor({255, 0, 0});
    auto renderer = engine::createSoftwareRenderer(32, 32, {32, 32});
    renderer->beginFrame({0, 0, 0, 255});
    label->visit(*renderer);
    renderer->endFrame();
    const auto frame = renderer->readFrame();
    // The glyphs cover design x 10…14 and 15…19, y 12…16: rows 16…20.
    EXPECT_EQ(frameAt(*frame, 12, 18), 0xFF0000FFu) << "X";
    EXPECT_NEAR(int(frameAt(*frame, 17, 18) >> 24), 128, 2) << "O, half covered";
    // Row 14 is the top row of the label's box, in the 2 points left free above the glyphs.
    EXPECT_EQ(frameAt(*frame, 12, 14), 0x000000FFu) << "above the glyphs";
    // Glyphs are 4 wide but advance 5, so column 14 stays empty. The shift drops alpha, which is
    // opaque from the background.
    EXPECT_EQ(frameAt(*frame, 14, 18) >> 8, 0u) << "the gap between them";

    label->setString("XX\nX");
    // Width is that of the longer line, 2 × 5, and height is two lines of 8.
    EXPECT_EQ(label->contentSize(), (engine::Size{10, 16}));
}

TEST_F(BitmapLabelTest, ReadsItsPagesBesideTheFontFile) {
    // TearDown still returns to the root saved in SetUp, since savedRoot_ is not changed here.
    engine::PictureCache::shared().setAssetRoot(ILVORA_SAMPLES);
    auto label = engine::BitmapLabel::create("Ilvora", "bmfont/lato/Lato-Regular-32.fnt");
    // One quad for each letter of "Ilvora". The font names its page only as lato.png, so the page
    // has to be looked up in the font's own folder below the asset root.
    EXPECT_EQ(label->layout().quads.size(), 6u);
    EXPECT_TRUE(lines("log").empty());
    auto renderer = engine::createSoftwareRenderer(256, 64, {256, 64});
    label->setPosition(128, 32);
    renderer->beginFrame({0, 0, 0, 255});
    label->visit(*renderer);
    renderer->endFrame();
    EXPECT_EQ(renderer->stats().draws, 1) << "one page, one draw";
    const auto frame = renderer->readFrame();
    int lit = 0;
    // Pixels are four bytes each, so steps of 4 read the red byte alone, which is enough to tell
    // light text from the black ground.
    for (size_t at = 0; at < frame->rgba.size(); at += 4)
        lit += frame->rgba[at] > 128;
    EXPECT_GT(lit, 100);
}

// An 8 × 4 picture, left half red and right half green, at four times its size.
struct ProgressBarTest : ::testing::Test {
    // Builds a fresh bar for each case, anchored at its lower left corner so that its pixel range
    // can be worked out directly.
    std::shared_ptr<engine::ProgressBar> bar(engine::ProgressBar::Direction direction) {
        auto image = std::make_shared<engine::Image>();
        image->width = 8;
        image->height = 4;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                image->rgba.insert(image->rgba.end(),
                                   {std::uint8_t(x < 4 ? 255 : 0), std::uint8_t(x < 4 ? 0 : 255),
                                    std::uint8_t(0), std::uint8_t(255)});
        auto b = engine::ProgressBar::createWithImage(image, direction);
        b->setAnchorPoint({0, 0});
        b->setPosition(16, 8);
        b->setScale(4);
        return b;
    }
};

TEST_F(ProgressBarTest, ShowsThePictureUpToThePercentageFromItsFixedEnd) {
    using D = engine::ProgressBar::Direction;
    const std::uint32_t red = 0xFF0000FF, green = 0x00FF00FF, none = 0x000000FF;
    // The bar covers pixels x 16…48 and rows 8…24; samples at x 20, 28, 36, 44 on row 16,
    // then on rows 12 and 20 at x 20.
    const struct {
        // The picture is cropped, not squeezed. At 25 per cent of 32 pixels, 8 show: x 16…24 from
        // the left, which is red, or 40…48 from the right, which is green. At 60 per cent of 16
        // rows, 9.6 show: from row 14.4 down to 24 when filling upwards, from 8 to 17.6 when
        // filling downwards. A value of 150 shows the same as a full bar.
        D direction;
        float percent;
        std::uint32_t x20, x28, x36, x44, row12, row20;
    } cases[] = {
        {D::LeftToRight, 25, red, none, none, none, red, red},
        {D::LeftToRight, 75, red, red, green, none, red, red},
        {D::LeftToRight, 150, red, red, green, green, red, red},
        {D::LeftToRight, 0, none, none, none, none, none, none},
        {D::RightToLeft, 25, none, none, none, green, none, none},
        {D::BottomToTop, 60, red, red, green, green, none, red},
        {D::TopToBottom, 60, red, red, green, green, red, none},
    };
    auto renderer = engine::createSoftwareRenderer(64, 32, {64, 32});
    for (const auto& c : cases) {
        auto b = bar(c.direction);
        b->setPercentage(c.percent);
        renderer->beginFrame({0, 0, 0, 255});
        b->visit(*renderer);
        renderer->endFrame();
        const auto frame = renderer->readFrame();
        SCOPED_TRACE(testing::Message() << int(c.direction) << " at " << c.percent);
        // Row 15 lies in the visible part of both 60 per cent cases, so the four samples across
        // test the horizontal crop alone.
        EXPECT_EQ(frameAt(*frame, 20, 15), c.x20);
        EXPECT_EQ(frameAt(*frame, 28, 15), c.x28);
        EXPECT_EQ(frameAt(*frame, 36, 15), c.x36);
        EXPECT_EQ(frameAt(*frame, 44, 15), c.x44);
        // These two rows tell the vertical directions apart: 12 is hidden when filling upwards at
        // 60 per cent, 20 when filling downwards.
        EXPECT_EQ(frameAt(*frame, 20, 12), c.row12);
        EXPECT_EQ(frameAt(*frame, 20, 20), c.row20);
        EXPECT_EQ(b->boundingBox().size, (engine::Size{32, 16})) << "the box never changes";
    }
}

struct ProgressBarInScene : enginetest::RunningScene {};

TEST_F(ProgressBarInScene, AProgressActionFillsIt) {
    // An empty picture is enough, as only the percentage is read and nothing is drawn.
    auto b = engine::ProgressBar::createWithImage(std::make_shared<engine::Image>());
    layer->addChild(b);
    b->runAction(engine::ProgressTo::create(1.0f, 80));
    app.advanceFrames(30);
    // Half of the 60 frames gives half of 80. One frame adds about 1.33, so the tolerance of 2
    // allows for being one frame off.
    EXPECT_NEAR(b->percentage(), 40, 2);
    // Seventy frames in all, past the end of the action, to show that the bar stops at exactly 80.
    app.advanceFrames(40);
    EXPECT_FLOAT_EQ(b->percentage(), 80);
}

} // namespace
