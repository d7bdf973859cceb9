#include "EventCapture.h"
#include "TestImages.h"

#include "engine/Display.h"
#include "engine/ImageTarget.h"
#include "engine/RenderToImage.h"
#include "engine/Sprite.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>

namespace {

using engine::BlendFunc;
using engine::Color4;
using engine::Image;
using engine::Rect;
using engine::Vertex;
using enginetest::solidImage;

// A picture of four blocks: red top-left, green top-right, blue bottom-left, white
// bottom-right (rows counted from the top).
std::shared_ptr<Image> quadrants(int size = 4) {
    auto image = std::make_shared<Image>();
    image->width = image->height = size;
    image->rgba.resize(size * size * 4);
    const Color4 colors[] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const Color4 c = colors[(y * 2 / size) * 2 + x * 2 / size];
            std::uint8_t* p = &image->rgba[(y * size + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return image;
}

// The picture stretched over `r` (design points), its top row at the top.
void drawQuad(engine::Renderer& renderer, const Image* image, Rect r, Color4 color = {},
              BlendFunc blend = {}) {
    const Vertex v[] = {{{r.minX(), r.minY()}, color, {0, 1}},
                        {{r.maxX(), r.minY()}, color, {1, 1}},
                        {{r.maxX(), r.maxY()}, color, {1, 0}},
                        {{r.minX(), r.maxY()}, color, {0, 0}}};
    const int indices[] = {0, 1, 2, 0, 2, 3};
    renderer.drawTriangles(image, v, 4, indices, 6, blend);
}

std::array<int, 4> at(const Image& frame, int x, int y) {
    const std::uint32_t p = frame.pixel(x, y);
    return {int(p >> 24), int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)};
}

void expectNear(std::array<int, 4> got, std::array<int, 4> want, const char* where) {
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(got[c], want[c], 2) << where << " channel " << c;
}

struct SoftwareRenderer : EventCapture {
    void SetUp() override {
        EventCapture::SetUp();
        // 64 × 48 pixels showing a 128 × 96 design: half a pixel per point, y up.
        renderer = engine::createSoftwareRenderer(64, 48, {128, 96});
        ASSERT_NE(renderer, nullptr);
    }
    std::unique_ptr<engine::Renderer> renderer;
};

TEST_F(SoftwareRenderer, DesignPointsMapOntoPixelsYUp) {
    const auto picture = quadrants();
    renderer->beginFrame({0, 0, 0, 255});
    // Design (16, 8)–(48, 40) is pixels x 8…24, rows 28…44 from the top.
    drawQuad(*renderer, picture.get(), {{16, 8}, {32, 32}});
    renderer->endFrame();
    const auto frame = renderer->readFrame();
    ASSERT_EQ(frame->width, 64);
    ASSERT_EQ(frame->height, 48);
    expectNear(at(*frame, 10, 30), {255, 0, 0, 255}, "top-left");
    expectNear(at(*frame, 21, 30), {0, 255, 0, 255}, "top-right");
    expectNear(at(*frame, 10, 42), {0, 0, 255, 255}, "bottom-left");
    expectNear(at(*frame, 21, 42), {255, 255, 255, 255}, "bottom-right");
    expectNear(at(*frame, 7, 30), {0, 0, 0, 255}, "left of it");
    expectNear(at(*frame, 10, 26), {0, 0, 0, 255}, "above it");
}

TEST_F(SoftwareRenderer, VertexColourTintsAndFades) {
    const auto white = solidImage(2, 2, {255, 255, 255, 255});
    const auto pale = solidImage(2, 2, {200, 100, 50, 255});
    renderer->beginFrame({0, 0, 200, 255});
    // Half-transparent orange tint over blue: (255·t·½ + bg·½) per channel.
    drawQuad(*renderer, white.get(), {{0, 0}, {64, 96}}, {255, 128, 0, 128});
    // A tint multiplies the texels: 200·½, 100·½, 50·½.
    drawQuad(*renderer, pale.get(), {{64, 0}, {64, 96}}, {128, 128, 128, 255});
    renderer->endFrame();
    const auto frame = renderer->readFrame();
    expectNear(at(*frame, 10, 10), {128, 64, 100, 255}, "faded tint");
    expectNear(at(*frame, 50, 10), {100, 50, 25, 255}, "tinted texels");
}

TEST_F(SoftwareRenderer, BlendFunctionsAndTheFadeCover) {
    const auto grey = solidImage(2, 2, {100, 100, 100, 128});
    const struct {
        BlendFunc blend;
        std::array<int, 4> expected;
    } cases[] = {
        {{0x0302, 0x0303}, {125, 125, 125, 255}}, // straight alpha over grey 150
        {{0x0302, 1}, {200, 200, 200, 255}},      // additive: 150 + 100·½
        {{0x0306, 0}, {59, 59, 59, 255}},         // multiply: 150·100/255
        {{1, 1}, {200, 200, 200, 255}},           // no such mode here: drawn additive
    };
    for (const auto& c : cases) {
        renderer->beginFrame({150, 150, 150, 255});
        drawQuad(*renderer, grey.get(), {{0, 0}, {128, 96}}, {}, c.blend);
        renderer->endFrame();
        expectNear(at(*renderer->readFrame(), 5, 5), c.expected, "blend");
    }
    EXPECT_EQ(lines("log").size(), 1u) << "the missing mode is reported once";

    renderer->beginFrame({255, 255, 255, 255});
    renderer->fillScreen({0, 0, 0, 128});
    renderer->endFrame();
    const auto frame = renderer->readFrame();
    expectNear(at(*frame, 0, 0), {127, 127, 127, 255}, "cover top-left");
    expectNear(at(*frame, 63, 47), {127, 127, 127, 255}, "cover bottom-right");
}

TEST_F(SoftwareRenderer, OffScreenTargetsReadBackStraightAlpha) {
    const auto red = solidImage(2, 2, {255, 0, 0, 255});
    renderer->beginFrame({0, 255, 0, 255});
    // 10 × 10 pixels over design (100, 50)–(120, 70); the quad covers its left half.
    renderer->beginTarget(10, 10, {{100, 50}, {20, 20}});
    drawQuad(*renderer, red.get(), {{100, 50}, {10, 20}}, {255, 255, 255, 128});
    const auto pixels = renderer->endTarget();
    renderer->endFrame();
    ASSERT_EQ(pixels->width, 10);
    ASSERT_EQ(pixels->height, 10);
    expectNear(at(*pixels, 2, 5), {255, 0, 0, 128}, "drawn half");
    expectNear(at(*pixels, 7, 5), {0, 0, 0, 0}, "clear half");
    // The main frame is untouched by the target's drawing.
    expectNear(at(*renderer->readFrame(), 52, 18), {0, 255, 0, 255}, "main frame");
}

TEST_F(SoftwareRenderer, TexturesFollowTheirImageNotItsAddress) {
    auto picture = solidImage(2, 2, {255, 0, 0, 255});
    renderer->beginFrame({0, 0, 0, 255});
    drawQuad(*renderer, picture.get(), {{0, 0}, {128, 96}});
    renderer->endFrame();
    // New pixels with a new revision are uploaded again.
    picture->rgba = solidImage(2, 2, {0, 255, 0, 255})->rgba;
    ++picture->revision;
    renderer->beginFrame({0, 0, 0, 255});
    drawQuad(*renderer, picture.get(), {{0, 0}, {128, 96}});
    renderer->endFrame();
    expectNear(at(*renderer->readFrame(), 5, 5), {0, 255, 0, 255}, "new revision");
    // A new image of the same size, quite likely at the freed one's address, is not
    // mistaken for it.
    for (const Color4 color : {Color4{0, 0, 255, 255}, Color4{255, 255, 0, 255}}) {
        picture.reset();
        picture = solidImage(2, 2, color);
        renderer->beginFrame({0, 0, 0, 255});
        drawQuad(*renderer, picture.get(), {{0, 0}, {128, 96}});
        renderer->endFrame();
        expectNear(at(*renderer->readFrame(), 5, 5), {color.r, color.g, color.b, 255}, "new image");
    }
}

// A picture turned a quarter of the way round, as a diamond centred on (x, y).
void drawDiamond(engine::Renderer& renderer, const Image* image, float x, float y, float r,
                 Color4 color = {}) {
    const Vertex v[] = {{{x, y - r}, color, {0, 1}},
                        {{x + r, y}, color, {1, 1}},
                        {{x, y + r}, color, {1, 0}},
                        {{x - r, y}, color, {0, 0}}};
    const int indices[] = {0, 1, 2, 0, 2, 3};
    renderer.drawTriangles(image, v, 4, indices, 6, {});
}

TEST_F(SoftwareRenderer, DrawsOnOneTextureAreMergedAndCounted) {
    // Small pictures share an atlas page, so their draws merge; a large one has its own.
    const auto a = solidImage(2, 2, {255, 0, 0, 255});
    const auto b = solidImage(2, 2, {0, 0, 255, 255});
    const auto large = solidImage(300, 10, {255, 255, 0, 255});
    renderer->beginFrame({0, 0, 0, 255});
    for (int n = 0; n < 3; ++n)
        drawDiamond(*renderer, a.get(), 10 + float(n) * 20, 10, 8);
    drawDiamond(*renderer, b.get(), 10, 60, 8);
    drawDiamond(*renderer, a.get(), 30, 60, 8);
    drawDiamond(*renderer, large.get(), 70, 60, 8);
    drawDiamond(*renderer, nullptr, 50, 60, 8, {0, 255, 0, 255});
    // Upright pictures are copied as rectangles, one draw each.
    drawQuad(*renderer, a.get(), {{80, 0}, {10, 10}});
    drawQuad(*renderer, a.get(), {{100, 0}, {10, 10}});
    renderer->fillScreen({0, 0, 0, 0});
    renderer->endFrame();
    const engine::RenderStats stats = renderer->stats();
    EXPECT_EQ(stats.draws, 6);
    EXPECT_EQ(stats.textureSwitches, 3);
    EXPECT_EQ(stats.quads, 9);
    const auto frame = renderer->readFrame();
    const struct {
        int x, y;
        std::array<int, 4> color;
        const char* what;
    } cases[] = {
        {25, 43, {255, 0, 0, 255}, "third merged quad"},
        {5, 18, {0, 0, 255, 255}, "the other picture on the page"},
        {35, 18, {255, 255, 0, 255}, "the large picture"},
        {25, 18, {0, 255, 0, 255}, "untextured quad"},
        {52, 45, {255, 0, 0, 255}, "second copied quad"},
    };
    for (const auto& c : cases)
        expectNear(at(*frame, c.x, c.y), c.color, c.what);

    // Bad indices are refused, not read out of bounds.
    const Vertex v[3] = {};
    const int indices[] = {0, 1, 7};
    renderer->beginFrame({0, 0, 0, 255});
    renderer->drawTriangles(a.get(), v, 3, indices, 3, {});
    renderer->endFrame();
    EXPECT_EQ(renderer->stats().draws, 0);
}

// A subtree drawn off screen where it stands in its scene, at twice the pixel density,
// in the middle of a frame that is kept.
TEST_F(SoftwareRenderer, RendersASubtreeToAnImage) {
    auto parent = engine::Node::create();
    parent->setPosition(20, 10);
    auto picture = engine::Sprite::createWithImage(quadrants());
    picture->setAnchorPoint({0, 0});
    picture->setPosition(10, 10);
    picture->setScale(4); // 16 × 16 points at (30, 20) in the scene
    parent->addChild(picture);
    renderer->beginFrame({0, 0, 255, 255});
    const auto image = engine::renderToImage(*renderer, *picture, 64, 64, {{22, 12}, {32, 32}});
    renderer->endFrame();
    ASSERT_EQ(image->width, 64);
    // Points 22…54 across: the picture starts 8 points (16 pixels) in, its top-left red.
    expectNear(at(*image, 20, 20), {255, 0, 0, 255}, "red block");
    expectNear(at(*image, 44, 44), {255, 255, 255, 255}, "white block");
    expectNear(at(*image, 5, 5), {0, 0, 0, 0}, "nothing drawn");
    expectNear(at(*renderer->readFrame(), 5, 5), {0, 0, 255, 255}, "the frame is kept");
}

// More small pictures than one atlas page holds, each drawn turned and upright: every one
// shows its own pixels, also after idle ones were let go and made again.
TEST_F(SoftwareRenderer, AtlasPagesKeepPicturesApart) {
    std::vector<std::shared_ptr<Image>> pictures;
    for (int k = 0; k < 150; ++k)
        pictures.push_back(solidImage(
            200, 200, {std::uint8_t(k), std::uint8_t(255 - k), std::uint8_t(k * 7 % 256), 255}));
    auto check = [&](int k) {
        renderer->beginFrame({0, 0, 0, 255});
        drawDiamond(*renderer, pictures[k].get(), 32, 48, 30);
        drawQuad(*renderer, pictures[k].get(), {{100, 0}, {28, 20}});
        renderer->endFrame();
        const auto frame = renderer->readFrame();
        const Color4 c{std::uint8_t(k), std::uint8_t(255 - k), std::uint8_t(k * 7 % 256), 255};
        expectNear(at(*frame, 16, 24), {c.r, c.g, c.b, 255}, "turned");
        expectNear(at(*frame, 57, 45), {c.r, c.g, c.b, 255}, "upright");
    };
    // The second round finds them all where the first one put them.
    for (int round = 0; round < 2; ++round)
        for (int k = 0; k < 150; ++k) {
            SCOPED_TRACE(k);
            check(k);
        }
    for (int n = 0; n < 300; ++n) {
        renderer->beginFrame({0, 0, 0, 255});
        renderer->endFrame();
    }
    check(0);
    check(149);
}

// One 8 × 8 picture, mirrored, scaled 4 across and 2 up, turned clockwise, half transparent
// and tinted orange, over grey, one pixel per point, centred on (64, 48).
TEST(PictureOnScreen, TransformFlipOpacityAndTintLandOnTheExpectedPixels) {
    // The corners of the mirrored picture read green, red / blue, white; each is tinted,
    // then mixed half and half with the grey (blue has nothing left after the tint).
    const std::array<int, 4> white{178, 114, 50, 255}, green{50, 114, 50, 255},
        blue{50, 50, 50, 255}, red{178, 50, 50, 255}, grey{100, 100, 100, 255};
    const struct {
        float rotation;
        int left, right, top, bottom; // pixels just inside the corners
        std::array<int, 4> topLeft, topRight, bottomLeft, bottomRight;
        int outsideX, outsideY;
    } cases[] = {
        // A quarter turn: 16 wide and 32 tall, pixels x 56…72, rows 32…64.
        {90, 59, 69, 36, 60, white, green, blue, red, 53, 48},
        // Half a turn: 32 wide and 16 tall, pixels x 48…80, rows 40…56.
        {180, 52, 76, 43, 53, blue, white, red, green, 64, 37},
        {270, 59, 69, 36, 60, red, blue, green, white, 53, 48},
    };
    auto renderer = engine::createSoftwareRenderer(128, 96, {128, 96});
    auto sprite = engine::Sprite::createWithImage(quadrants(8));
    sprite->setPosition(64, 48);
    sprite->setScaleX(4);
    sprite->setScaleY(2);
    sprite->setFlippedX(true);
    sprite->setOpacity(128);
    sprite->setColor({255, 128, 0});
    for (const auto& c : cases) {
        sprite->setRotation(c.rotation);
        renderer->beginFrame({100, 100, 100, 255});
        sprite->visit(*renderer);
        renderer->endFrame();
        const auto frame = renderer->readFrame();
        SCOPED_TRACE(c.rotation);
        expectNear(at(*frame, c.left, c.top), c.topLeft, "top-left");
        expectNear(at(*frame, c.right, c.top), c.topRight, "top-right");
        expectNear(at(*frame, c.left, c.bottom), c.bottomLeft, "bottom-left");
        expectNear(at(*frame, c.right, c.bottom), c.bottomRight, "bottom-right");
        expectNear(at(*frame, c.outsideX, c.outsideY), grey, "outside");
    }
}

// A picture shrunk or stretched to a size between whole pixels covers the pixels whose centres
// it holds, as its triangles would and as the CPU target draws it: not a pixel shifted.
TEST(PictureOnScreen, AResizedPictureCoversThePixelsWhoseCentresItHolds) {
    const struct {
        engine::Vec2 position;
        float scaleX, scaleY;
    } cases[] = {{{20.3f, 15.6f}, 0.85f, 1.0f},
                 {{19.8f, 14.45f}, 0.85f, 0.7f},
                 {{21.5f, 16.5f}, 1.3f, 1.0f}};
    auto window = engine::createSoftwareRenderer(48, 32, {48, 32});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position.x);
        auto sprite = engine::Sprite::createWithImage(solidImage(20, 10));
        sprite->setPosition(c.position);
        sprite->setScaleX(c.scaleX);
        sprite->setScaleY(c.scaleY);
        window->beginFrame({0, 0, 0, 255});
        sprite->visit(*window);
        window->endFrame();
        const auto drawn = window->readFrame();
        engine::ImageTarget cpu(48, 32, {48, 32});
        cpu.beginFrame({0, 0, 0, 255});
        sprite->visit(cpu);
        const auto expected = cpu.readFrame();
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 48; ++x)
                ASSERT_EQ(drawn->pixel(x, y) >> 8 != 0, expected->pixel(x, y) >> 8 != 0)
                    << "pixel " << x << "," << y;
    }
}

// Emptying the picture cache leaves pictures on screen as they are, even when the file
// has changed since; a picture made afterwards reads the new file.
TEST(PictureOnScreen, ClearingTheCacheChangesNothingOnScreen) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "ilvora-pictures-XXXXXX").string();
    const std::string folder = mkdtemp(pattern.data());
    const std::string savedRoot = engine::PictureCache::shared().assetRoot();
    engine::PictureCache::shared().setAssetRoot(folder);
    ASSERT_TRUE(engine::saveImagePng(*solidImage(8, 8, {255, 0, 0, 255}), folder + "/pic.png"));

    auto renderer = engine::createSoftwareRenderer(32, 16, {32, 16});
    auto drawn = engine::Sprite::create("pic.png");
    drawn->setPosition(8, 8);
    auto frameOf = [&](std::initializer_list<engine::Node*> nodes) {
        renderer->beginFrame({0, 0, 0, 255});
        for (engine::Node* node : nodes)
            node->visit(*renderer);
        renderer->endFrame();
        return renderer->readFrame();
    };
    const auto before = frameOf({drawn.get()});
    engine::PictureCache::shared().clear();
    ASSERT_TRUE(engine::saveImagePng(*solidImage(8, 8, {0, 255, 0, 255}), folder + "/pic.png"));
    auto later = engine::Sprite::create("pic.png");
    later->setPosition(24, 8);
    const auto after = frameOf({drawn.get(), later.get()});

    expectNear(at(*before, 8, 8), {255, 0, 0, 255}, "before");
    expectNear(at(*after, 8, 8), {255, 0, 0, 255}, "the same picture after");
    expectNear(at(*after, 24, 8), {0, 255, 0, 255}, "a picture made after");
    EXPECT_EQ(drawn->contentSize(), (engine::Size{8, 8}));
    engine::PictureCache::shared().setAssetRoot(savedRoot);
    engine::PictureCache::shared().clear();
    fs::remove_all(folder);
}

} // namespace

namespace {

// Frame-sized pictures, upright and turned, as a title screen's layers are. SDL's own
// handling of such quads reads past the end of the texture, which crashed on this size.
TEST(PictureOnScreen, FrameSizedPicturesUprightAndTurned) {
    auto renderer = engine::createSoftwareRenderer(1024, 768, {1024, 768});
    std::vector<engine::SpritePtr> layers;
    for (int n = 0; n < 6; ++n) {
        auto layer = engine::Sprite::createWithImage(
            solidImage(1024, 768, {std::uint8_t(40 * n), 100, 200, 128}));
        layer->setPosition(512, 384);
        layer->setRotation(n == 5 ? 30.0f : 0.0f);
        layers.push_back(layer);
    }
    renderer->beginFrame({0, 0, 0, 255});
    for (const auto& layer : layers)
        layer->visit(*renderer);
    renderer->endFrame();
    const auto frame = renderer->readFrame();
    // Every layer is half transparent; the centre has all six over black.
    EXPECT_GT(frame->pixel(512, 384) >> 24, 100u);
    EXPECT_EQ(renderer->stats().draws, 6);
}

} // namespace
