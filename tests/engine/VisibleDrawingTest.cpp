// Drawing only what can be seen: a picture's visible box, quads left out when they show
// nothing, and the renderer's shortcuts giving the very pixels of plain drawing.
#include "EventCapture.h"
#include "SdlRenderer.h"
#include "TestImages.h"
#include "UniqueName.h"

#include "engine/Display.h"
#include "engine/ImageTarget.h"
#include "engine/RecordingRenderer.h"
#include "engine/Sprite.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include <unistd.h>

namespace {

using engine::BlendFunc;
using engine::Color4;
using engine::Image;
using engine::PixelBox;
using engine::RecordingRenderer;
using engine::Sprite;
using engine::Vertex;

// A transparent picture with an opaque block over `block` (x, y from the top-left).
std::shared_ptr<Image> blockPicture(int width, int height, PixelBox block,
                                    std::uint8_t alpha = 255) {
    // The block must lie inside the picture, as nothing here checks it; an empty box writes no
    // pixel and leaves the picture clear. Colour changes from texel to texel, so a picture drawn
    // one texel off or mirrored gives different pixels.
    auto image = engine::blankImage(width, height);
    for (int y = block.y; y < block.y + block.height; ++y)
        for (int x = block.x; x < block.x + block.width; ++x) {
            std::uint8_t* p = &image->rgba[(std::size_t(y) * width + x) * 4];
            p[0] = std::uint8_t(x * 7), p[1] = std::uint8_t(y * 5), p[2] = 200, p[3] = alpha;
        }
    engine::measureCoverage(*image);
    return image;
}

// A picture of one colour throughout (a dimmer, a plain panel).
std::shared_ptr<Image> plainPicture(int width, int height, std::array<std::uint8_t, 4> colour) {
    auto image = engine::blankImage(width, height);
    for (std::size_t at = 0; at < image->rgba.size(); at += 4)
        std::copy(colour.begin(), colour.end(), &image->rgba[at]);
    engine::measureCoverage(*image);
    return image;
}

// An opaque disc with a soft rim on a transparent ground.
std::shared_ptr<Image> discPicture(int width, int height) {
    auto image = engine::blankImage(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float dx = (x + 0.5f) / width - 0.5f, dy = (y + 0.5f) / height - 0.5f;
            // Distances are fractions of the picture's size, so a picture that is not square gets
            // an ellipse. The rim climbs from 0 at distance 0.5 to 1 at 0.475: at a width of 240
            // that is 6 texels of softness on the left and right.
            const float rim = (0.5f - std::sqrt(dx * dx + dy * dy)) * 40;
            std::uint8_t* p = &image->rgba[(std::size_t(y) * width + x) * 4];
            p[0] = std::uint8_t(x * 3), p[1] = std::uint8_t(y * 2), p[2] = std::uint8_t(x ^ y);
            // Clamping makes the inside exactly 255 and the corners exactly 0. The cast cuts
            // fractions off, so a rim value of 0.999 becomes 254 and does not count as opaque.
            p[3] = std::uint8_t(std::clamp(rim, 0.0f, 1.0f) * 255);
        }
    engine::measureCoverage(*image);
    return image;
}

TEST(Coverage, FindsTheVisibleBoxAndOpacityOfThePixelsAsTheyAre) {
    const struct {
        const char* what;
        std::shared_ptr<Image> image;
        PixelBox visible;
        bool opaque;
    } cases[] = {
        {"all clear", blockPicture(8, 6, {0, 0, 0, 0}), {0, 0, 0, 0}, false},
        {"a block", blockPicture(8, 6, {2, 1, 3, 4}), {2, 1, 3, 4}, false},
        {"one faint texel", blockPicture(8, 6, {7, 5, 1, 1}, 1), {7, 5, 1, 1}, false},
        {"all opaque", blockPicture(8, 6, {0, 0, 8, 6}), {0, 0, 8, 6}, true},
    };
    for (const auto& c : cases) {
        const engine::Coverage* coverage = c.image->measuredCoverage();
        ASSERT_NE(coverage, nullptr) << c.what;
        EXPECT_EQ(coverage->visible.x, c.visible.x) << c.what;
        EXPECT_EQ(coverage->visible.y, c.visible.y) << c.what;
        EXPECT_EQ(coverage->visible.width, c.visible.width) << c.what;
        EXPECT_EQ(coverage->visible.height, c.visible.height) << c.what;
        EXPECT_EQ(coverage->opaque, c.opaque) << c.what;
    }
    // A big picture's opaque boxes hold only opaque texels, the first the largest.
    auto disc = discPicture(200, 150);
    const auto& boxes = disc->measuredCoverage()->opaqueBoxes;
    ASSERT_FALSE(boxes.empty());
    EXPECT_GT(boxes[0].width * boxes[0].height, 200 * 150 / 3);
    for (const PixelBox& box : boxes)
        for (int y = box.y; y < box.y + box.height; ++y)
            for (int x = box.x; x < box.x + box.width; ++x)
                ASSERT_EQ(disc->alpha(x, y), 255) << x << ", " << y;
    // Changed pixels, or a copy whose pixels may be changed, are measured afresh.
    auto image = blockPicture(8, 6, {2, 1, 3, 4});
    Image copy = *image;
    EXPECT_EQ(copy.measuredCoverage(), nullptr);
    ++image->revision;
    EXPECT_EQ(image->measuredCoverage(), nullptr);
    // One colour throughout, clear or not, is found; two colours, or a block, are not.
    const std::array<std::uint8_t, 4> dim{0, 0, 0, 150};
    EXPECT_EQ(plainPicture(5, 3, dim)->measuredCoverage()->uniform, dim);
    EXPECT_TRUE(blockPicture(8, 6, {0, 0, 0, 0})->measuredCoverage()->uniform);
    EXPECT_FALSE(blockPicture(8, 6, {0, 0, 8, 6})->measuredCoverage()->uniform);
    EXPECT_FALSE(blockPicture(8, 6, {0, 0, 1, 1})->measuredCoverage()->uniform);
}

// A large picture mostly transparent keeps only its visible part once decoded, and reads,
// draws and is drawn on the CPU as the whole picture did; one whose clear texels carry colour
// keeps all of them.
TEST(Coverage, ALargeSparsePictureKeepsOnlyItsVisiblePart) {
    const std::string path =
        (std::filesystem::temp_directory_path() / (uniqueTestName("ilvora-sparse") + ".png"))
            .string();
    auto whole = blockPicture(300, 280, {100, 120, 40, 30}, 200);
    ASSERT_TRUE(engine::saveImagePng(*whole, path));
    auto kept = engine::loadImageFile(path);
    ASSERT_TRUE(kept && kept->storedBox);
    EXPECT_EQ(kept->rgba.size(), std::size_t(42 * 32 * 4));
    for (int y = 0; y < 280; y += 3)
        for (int x = 0; x < 300; x += 3)
            ASSERT_EQ(kept->pixel(x, y), whole->pixel(x, y)) << x << ", " << y;
    const auto frameOf = [](engine::Renderer& renderer, const std::shared_ptr<Image>& image) {
        auto root = engine::Node::create();
        for (const float turn : {0.0f, 25.0f}) {
            auto sprite = Sprite::createWithImage(image);
            sprite->setPosition(150 + turn * 2, 140);
            sprite->setRotation(turn);
            sprite->setScaleX(turn > 0 ? 1.0f : 0.75f);
            root->addChild(sprite);
        }
        renderer.beginFrame({30, 60, 90, 255});
        root->visit(renderer);
        renderer.endFrame();
        return renderer.readFrame();
    };
    for (int kind = 0; kind < 2; ++kind) {
        std::shared_ptr<Image> frames[2];
        for (int n = 0; n < 2; ++n) {
            const auto image = n == 0 ? whole : kept;
            if (kind == 0) {
                auto renderer = engine::createSoftwareRenderer(320, 240, {320, 240});
                frames[n] = frameOf(*renderer, image);
            } else {
                engine::ImageTarget target(320, 240, {320, 240});
                frames[n] = frameOf(target, image);
            }
        }
        EXPECT_EQ(frames[0]->rgba, frames[1]->rgba) << (kind == 0 ? "software" : "CPU target");
    }
    whole->rgba[0] = 9; // colour under a clear texel
    ASSERT_TRUE(engine::saveImagePng(*whole, path));
    EXPECT_FALSE(engine::loadImageFile(path)->storedBox);
    std::filesystem::remove(path);
}

// A 4096 × 4096 canvas with a 512 × 512 drawing in its middle, or none, stores the drawing and a
// texel round it, or nothing: never the 64 MB of the whole canvas.
TEST(Coverage, ACanvasStoresOnlyWhatIsDrawnOnIt) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("ilvora-canvas-" + std::to_string(::getpid()) + ".png"))
                                 .string();
    const struct {
        int drawn;
        std::size_t storedBytes;
    } cases[] = {{512, 514u * 514u * 4u}, {0, 0}};
    for (const auto& c : cases) {
        auto canvas = engine::blankImage(4096, 4096);
        const int from = (4096 - c.drawn) / 2;
        for (int y = from; y < from + c.drawn; ++y)
            for (int x = from; x < from + c.drawn; ++x)
                canvas->rgba[(std::size_t(y) * 4096 + x) * 4 + 3] = 255;
        ASSERT_TRUE(engine::saveImagePng(*canvas, path));
        const auto stored = engine::loadImageFile(path);
        ASSERT_TRUE(stored && !stored->empty()) << c.drawn;
        EXPECT_EQ(stored->width, 4096);
        EXPECT_EQ(stored->rgba.size(), c.storedBytes) << c.drawn;
        EXPECT_EQ(stored->alpha(from, from), c.drawn ? 255 : 0) << c.drawn;
        EXPECT_EQ(stored->alpha(from - 1, from), 0) << c.drawn;
    }
    std::filesystem::remove(path);
}

struct VisibleDrawing : EventCapture {
    RecordingRenderer renderer;

    // Starting a frame empties the recorded draws, so a test may call this repeatedly and count
    // each call's draws alone. What comes back is a copy, untouched by the next call.
    std::vector<RecordingRenderer::Draw> drawn(engine::Node& node) {
        renderer.beginFrame({});
        node.visit(renderer);
        return renderer.draws;
    }
};

TEST_F(VisibleDrawing, APictureDrawsItsVisibleBoxAndATexelRoundIt) {
    // 40 × 20, visible texels x 10…19 and rows 4…7 from the top: drawn over x 9…20, rows 3…8.
    auto sprite = Sprite::createWithImage(blockPicture(40, 20, {10, 4, 10, 4}));
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(100, 200);
    for (const bool flipped : {false, true}) {
        sprite->setFlippedX(flipped);
        const auto draws = drawn(*sprite);
        ASSERT_EQ(draws.size(), 1u);
        // Corner 0 is bottom left on screen and corner 2 top right. When flipped, the box moves to
        // the mirrored place, x 119…131, and its left edge samples column 21 instead of 9; the
        // rows are not affected.
        const auto& v = draws[0].vertices;
        // The picture spans y 200…220, its top row at the top: rows 3…8 span y 211…217.
        EXPECT_FLOAT_EQ(v[0].position.x, flipped ? 100 + 40 - 21 : 109);
        EXPECT_FLOAT_EQ(v[2].position.x, flipped ? 100 + 40 - 9 : 121);
        EXPECT_FLOAT_EQ(v[0].position.y, 211);
        EXPECT_FLOAT_EQ(v[2].position.y, 217);
        EXPECT_FLOAT_EQ(v[0].texCoord.x, flipped ? 21.0f / 40 : 9.0f / 40);
        EXPECT_FLOAT_EQ(v[0].texCoord.y, 9.0f / 20);
        EXPECT_FLOAT_EQ(v[2].texCoord.y, 3.0f / 20);
    }
    // Size, box and anchor stay the picture's whole.
    EXPECT_EQ(sprite->contentSize(), (engine::Size{40, 20}));
    EXPECT_FLOAT_EQ(sprite->boundingBox().size.width, 40);
}

// Texels on the diagonal alone, opaque.
std::shared_ptr<Image> diagonalPicture(int side) {
    auto image = engine::blankImage(side, side);
    for (int n = 0; n < side; ++n)
        for (int c = 0; c < 4; ++c)
            image->rgba[(std::size_t(n) * side + n) * 4 + c] = std::uint8_t(c == 3 ? 255 : 90 * c);
    engine::measureCoverage(*image);
    return image;
}

TEST_F(VisibleDrawing, ATallSparsePictureDrawsBandByBand) {
    // 64 rows in four bands of 16; each covers the diagonal over its rows and the rows next to
    // them, and a column more each side.
    auto sprite = Sprite::createWithImage(diagonalPicture(64));
    sprite->setPosition(500, 400);
    const auto draws = drawn(*sprite);
    ASSERT_EQ(draws.size(), 1u) << "one draw for all bands";
    ASSERT_EQ(draws[0].vertices.size(), 16u);
    // Band 1 holds rows 16…31; with rows 15 and 32 beside them the diagonal covers columns 15…32,
    // and a column more on each side gives 14…33, thus edges 14 and 34. The first and last bands
    // stop at the picture's edges, 0 and 64.
    const int spans[4][2] = {{0, 18}, {14, 34}, {30, 50}, {46, 64}};
    for (int band = 0; band < 4; ++band) {
        const Vertex* quad = &draws[0].vertices[std::size_t(band) * 4];
        EXPECT_FLOAT_EQ(quad[0].texCoord.x * 64, float(spans[band][0])) << band;
        EXPECT_FLOAT_EQ(quad[2].texCoord.x * 64, float(spans[band][1])) << band;
        EXPECT_FLOAT_EQ(quad[0].texCoord.y * 64, float(16 * band + 16)) << band;
        EXPECT_FLOAT_EQ(quad[2].texCoord.y * 64, float(16 * band)) << band;
    }
}

TEST_F(VisibleDrawing, QuadsThatShowNothingAreLeftOut) {
    // With additive blending the source is multiplied by its alpha, so opacity 0 adds nothing. The
    // other pair takes the source colour at full weight, so alpha 0 does not prove that the quad
    // is invisible and it must be drawn.
    const BlendFunc additive{engine::kGlSrcAlpha, engine::kGlOne};
    const BlendFunc premultiplied{engine::kGlOne, engine::kGlOneMinusSrcAlpha};
    const struct {
        const char* what;
        engine::Vec2 position;
        std::uint8_t opacity;
        BlendFunc blend;
        bool clear;
        std::size_t draws;
    } cases[] = {
        {"on screen", {500, 400}, 255, {}, false, 1},
        {"opacity 0", {500, 400}, 0, {}, false, 0},
        {"opacity 0, additive", {500, 400}, 0, additive, false, 0},
        {"opacity 0, colour added whatever its alpha", {500, 400}, 0, premultiplied, false, 1},
        {"nothing visible in it", {500, 400}, 255, {}, true, 0},
        {"straddling the left edge", {0, 400}, 255, {}, false, 1},
        {"left of the window", {-30, 400}, 255, {}, false, 0},
        {"above the window", {500, 790}, 255, {}, false, 0},
    };
    for (const auto& c : cases) {
        auto sprite = Sprite::createWithImage(
            blockPicture(40, 40, c.clear ? PixelBox{0, 0, 0, 0} : PixelBox{0, 0, 40, 40}));
        // The picture is 40 × 40 about this point: x = 0 leaves half of it in view, x = -30 spans
        // -50…-10, and y = 790 spans 770…810.
        sprite->setPosition(c.position);
        sprite->setOpacity(c.opacity);
        sprite->setBlendFunc(c.blend);
        EXPECT_EQ(drawn(*sprite).size(), c.draws) << c.what;
    }
    // Off-screen targets show their own area.
    auto sprite = Sprite::createWithImage(blockPicture(40, 40, {0, 0, 40, 40}));
    sprite->setPosition(-500, -500);
    renderer.beginFrame({});
    // The sprite spans -520…-480 both ways, outside the window but exactly the target's area.
    // Testing it against the window instead would drop it.
    renderer.beginTarget(40, 40, {{-520, -520}, {40, 40}});
    sprite->visit(renderer);
    renderer.endTarget();
    EXPECT_EQ(renderer.draws.size(), 1u);
}

// A busy frame of what the shortcuts touch: opaque pictures (tinted, turned, faded), pictures
// mostly transparent (some mirrored, some squeezed across), upright ones texel for pixel at
// whole and half points, scaled ones, opaque discs over them hiding parts of them, and
// pictures of one colour (a dimmer over most of it, faded, a tinted panel, one turned).
engine::NodePtr busyScene() {
    std::mt19937 random(5);
    auto noise = engine::blankImage(64, 48);
    for (auto& byte : noise->rgba)
        byte = std::uint8_t(random());
    for (std::size_t at = 3; at < noise->rgba.size(); at += 4)
        noise->rgba[at] = 255;
    engine::measureCoverage(*noise);
    auto sparse = blockPicture(300, 200, {120, 40, 30, 50}, 180);
    auto diagonal = diagonalPicture(120);
    auto disc = discPicture(240, 180);
    // Named as pictures from files are (the renderer makes copies of those alone).
    noise->name = "noise.png", disc->name = "disc.png", diagonal->name = "diagonal.png";
    auto dimmer = plainPicture(20, 16, {0, 0, 0, 150});
    auto panel = plainPicture(24, 12, {200, 120, 40, 255});
    auto root = engine::Node::create();
    const struct {
        std::shared_ptr<Image> image;
        float x, y, rotation, scale;
        std::uint8_t opacity;
        bool mirrored = false;
        float scaleX = 0;
        bool untinted = false;
    } pictures[] = {
        {noise, 160.3f, 120.2f, 0, 2.6f, 255},
        {noise, 32, 24, 0, 1, 255},
        {noise, 150.5f, 60, 0, 1, 255},
        {noise, 100, 100, 30, 1, 255},
        {noise, 200, 150, 0, 1.5f, 200},
        {sparse, 160, 120, 0, 1, 255},
        {sparse, 101.25f, 80.5f, 0, 1, 255},
        {sparse, 180, 140, -20, 0.7f, 255},
        {noise, 250, 30, 90, 1, 255},
        {diagonal, 60, 170, 0, 1, 255},
        {diagonal, 230.5f, 120, 15, 1.3f, 220},
        {diagonal, 150.3f, 190.7f, 0, 1.37f, 255},
        {diagonal, 280, 200, 0, 0.6f, 255},
        {sparse, 90, 150, 0, 1, 255, true},
        {sparse, 240.5f, 100, 0, 1, 230, true},
        // squeezed across only, the last two partly off the frame (one untinted, which the
        // software renderer blends by another way)
        {sparse, 130, 60, 0, 1, 255, false, 0.75f},
        {sparse, 160, 170, 0, 1, 255, false, 0.75f, true},
        {sparse, 300.5f, 200, 0, 1, 240, true, 0.6f},
        {disc, 160.3f, 120.6f, 0, 1.13f, 255},
        {disc, 90, 60, 0, 0.95f, 255, true},
        {panel, 40.5f, 200.25f, 0, 2.3f, 255, false},
        {panel, 270, 60, 0, 1.7f, 255, true},
        {panel, 200, 40, 25, 1.5f, 255, true},
        {dimmer, 150.7f, 110.2f, 0, 11.3f, 255, true},
        {dimmer, 60, 60, 10, 3, 180, true},
        {panel, 120, 120, 0, 2, 255, true},
    };
    for (const auto& p : pictures) {
        auto sprite = Sprite::createWithImage(p.image);
        sprite->setPosition(p.x, p.y);
        sprite->setRotation(p.rotation);
        sprite->setScale(p.scale);
        if (p.scaleX > 0)
            sprite->setScaleX(p.scaleX);
        sprite->setOpacity(p.opacity);
        if (!p.untinted)
            sprite->setColor({255, 220, 180});
        sprite->setFlippedX(p.mirrored);
        sprite->setFlippedY(p.mirrored && p.opacity < 255);
        root->addChild(sprite);
    }
    return root;
}

void drawFrame(engine::Renderer& renderer, engine::Node& scene) {
    renderer.beginFrame({30, 60, 90, 255});
    scene.visit(renderer);
    renderer.endFrame();
}

std::shared_ptr<Image> drawnFrame(SDL_Renderer* sdl, SDL_Surface* surface, bool shortcuts) {
    engine::SdlRenderer renderer(sdl, surface, {320, 240});
    renderer.setShortcuts(shortcuts);
    drawFrame(renderer, *busyScene());
    auto frame = renderer.readFrame();
    return frame;
}

// No channel differs from plain drawing, but by up to `slack` levels inside `areas` (pixels).
void expectSameFrames(const Image& with, const Image& without, int slack = 0,
                      const std::vector<PixelBox>& areas = {}) {
    ASSERT_EQ(with.rgba.size(), without.rgba.size());
    int differing = 0, largest = 0, outside = 0;
    std::size_t where = 0;
    for (std::size_t at = 0; at < with.rgba.size(); ++at)
        if (with.rgba[at] != without.rgba[at]) {
            const int x = int(at / 4 % std::size_t(with.width)), y = int(at / 4 / with.width);
            const bool inside = std::any_of(areas.begin(), areas.end(), [&](const PixelBox& b) {
                return x >= b.x && y >= b.y && x < b.x + b.width && y < b.y + b.height;
            });
            const int by = std::abs(int(with.rgba[at]) - int(without.rgba[at]));
            if (inside && by <= slack)
                continue;
            outside += !inside;
            ++differing;
            where = at;
            largest = std::max(largest, by);
        }
    EXPECT_EQ(differing, 0) << "channels that differ from plain drawing, by up to " << largest
                            << " (" << outside << " outside resampled pictures), the last at pixel "
                            << where / 4 % with.width << ", " << where / 4 / with.width;
}

// On the software renderer too, a 4096 x 4096 canvas with a little drawn on it is drawn from
// that part, upright, turned or scaled, as a sprite or as triangles over the whole canvas (a
// mesh): its texture holds the drawing and a texel round it, never the 64 MB of the whole, and
// the drawing covers its own area where it belongs. A canvas with nothing on it takes no
// texture and changes no pixel.
TEST(Coverage, ACanvasIsDrawnFromWhatIsOnIt) {
    const struct {
        int drawn;
        float rotation, scale;
        bool mesh = false;
    } cases[] = {{512, 0, 0.25f}, {512, 30, 0.25f},      {512, -12, 0.3f},
                 {0, 20, 0.25f},  {512, 0, 0.25f, true}, {512, 40, 0.3f, true}};
    for (const auto& c : cases) {
        const int from = (4096 - c.drawn) / 2;
        auto canvas = engine::blankImage(4096, 4096);
        for (int y = from; y < from + c.drawn; ++y)
            for (int x = from; x < from + c.drawn; ++x) {
                std::uint8_t* p = &canvas->rgba[(std::size_t(y) * 4096 + x) * 4];
                p[0] = 200, p[1] = 80, p[2] = 40, p[3] = 255;
            }
        engine::measureCoverage(*canvas);
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, 320, 240, 32, SDL_PIXELFORMAT_RGBA32);
        engine::SdlRenderer renderer(SDL_CreateSoftwareRenderer(surface), surface, {320, 240});
        auto sprite = Sprite::createWithImage(canvas);
        sprite->setPosition(160.5f, 120.5f);
        sprite->setRotation(c.rotation);
        sprite->setScale(c.scale);
        renderer.beginFrame({30, 60, 90, 255});
        if (c.mesh) {
            const float half = 2048 * c.scale, turn = c.rotation * 3.14159265f / 180;
            const auto corner = [&](float x, float y, float u, float v) {
                return Vertex{{160.5f + (x * std::cos(turn) + y * std::sin(turn)) * half,
                               120.5f + (y * std::cos(turn) - x * std::sin(turn)) * half},
                              Color4{},
                              {u, v}};
            };
            const Vertex corners[] = {corner(-1, 1, 0, 0), corner(1, 1, 1, 0),
                                      corner(1, -1, 1, 1), corner(-1, 1, 0, 0),
                                      corner(1, -1, 1, 1), corner(-1, -1, 0, 1)};
            renderer.drawTriangles(canvas.get(), corners, 6, nullptr, 0, BlendFunc{});
        } else {
            sprite->visit(renderer);
        }
        renderer.endFrame();
        const auto frame = renderer.readFrame();
        EXPECT_LE(renderer.ownTextureBytes(), std::int64_t(c.drawn + 4) * (c.drawn + 4) * 4)
            << c.rotation << ", " << c.drawn;
        double covered = 0, x = 0, y = 0, ground = 0;
        for (int row = 0; row < 240; ++row)
            for (int column = 0; column < 320; ++column) {
                const std::uint8_t* p = &frame->rgba[(std::size_t(row) * 320 + column) * 4];
                if (p[0] == 200 && p[1] == 80 && p[2] == 40)
                    ++covered, x += column + 0.5, y += row + 0.5;
                else
                    ground += p[0] == 30 && p[1] == 60 && p[2] == 90;
            }
        const double side = c.drawn * c.scale;
        EXPECT_NEAR(covered, side * side, 3 * side) << c.rotation << ", " << c.drawn;
        EXPECT_NEAR(covered + ground, 320 * 240, 3 * side) << "only a rim is blended";
        if (covered > 0) {
            EXPECT_NEAR(x / covered, 160.5, 0.5) << c.rotation;
            EXPECT_NEAR(y / covered, 240 - 120.5, 0.5) << c.rotation;
        }
    }
}

TEST(RendererShortcuts, GiveThePixelsOfPlainDrawingOnTheSoftwareRenderer) {
    std::shared_ptr<Image> frames[2];
    for (const bool shortcuts : {true, false}) {
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, 320, 240, 32, SDL_PIXELFORMAT_RGBA32);
        // The flag is the index, so frames[1] is the one drawn with shortcuts.
        frames[shortcuts] = drawnFrame(SDL_CreateSoftwareRenderer(surface), surface, shortcuts);
    }
    expectSameFrames(*frames[1], *frames[0]);
}

// Calls draw(renderer, shortcuts) with the shortcuts on, then off, each time on a new OpenGL
// renderer of a hidden `width` x `height` window. False without a display (Xvfb gives Mesa's
// llvmpipe) or an accelerated renderer: the test is then skipped.
template <typename Draw> bool drawnBothWaysOnOpenGl(int width, int height, Draw draw) {
    if (!std::getenv("DISPLAY") || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    SDL_Window* window =
        engine::openRendererWindow("shortcuts", 0, 0, width, height, SDL_WINDOW_HIDDEN);
    for (const bool shortcuts : {true, false}) {
        SDL_Renderer* sdl =
            window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        if (!sdl) {
            if (window)
                SDL_DestroyWindow(window);
            return false;
        }
        draw(sdl, shortcuts);
    }
    SDL_DestroyWindow(window);
    return true;
}

TEST(RendererShortcuts, GiveThePixelsOfBlendedLinearDrawingOnOpenGl) {
    std::shared_ptr<Image> frames[2];
    if (!drawnBothWaysOnOpenGl(320, 240, [&](SDL_Renderer* sdl, bool shortcuts) {
            frames[shortcuts] = drawnFrame(sdl, nullptr, shortcuts);
        }))
        GTEST_SKIP() << "no display with OpenGL";
    expectSameFrames(*frames[1], *frames[0]);
}

// The same frame drawn again and again at twice the size: the large pictures that stay put
// (the noise, the discs, the bands of the tall diagonal) are then drawn from copies filtered
// for their pixels, within two levels of the plain drawing, and every other pixel is as it was.
TEST(RendererShortcuts, ResampledPicturesStayWithinTwoLevelsOnOpenGl) {
    std::shared_ptr<Image> frames[2];
    std::vector<PixelBox> areas;
    if (!drawnBothWaysOnOpenGl(640, 480, [&](SDL_Renderer* sdl, bool shortcuts) {
            engine::SdlRenderer renderer(sdl, nullptr, {320, 240});
            renderer.setShortcuts(shortcuts);
            const engine::NodePtr scene = busyScene();
            for (int frame = 0; frame < 25; ++frame) {
                drawFrame(renderer, *scene);
                renderer.finishResampling();
            }
            frames[shortcuts] = renderer.readFrame();
            if (shortcuts)
                areas = renderer.resampledAreas();
        }))
        GTEST_SKIP() << "no display with OpenGL";
    EXPECT_GE(areas.size(), 4u);
    expectSameFrames(*frames[1], *frames[0], 2, areas);
}

} // namespace

// Pictures that take turns in one place every three frames (a track's two frames of
// animation) are still enough to be drawn from copies; one that moves each frame never is.
TEST(RendererShortcuts, PicturesTakingTurnsAreResampledMovingOnesAreNot) {
    auto turns = engine::Node::create(), moving = engine::Node::create();
    engine::SpritePtr pair[2], slider;
    for (int n = 0; n < 2; ++n) {
        auto noise = engine::blankImage(64, 48);
        std::mt19937 random(n + 1);
        for (auto& byte : noise->rgba)
            byte = std::uint8_t(random() | 1);
        engine::measureCoverage(*noise);
        noise->name = n ? "b.png" : "a.png";
        pair[n] = Sprite::createWithImage(noise);
        pair[n]->setPosition(160.3f, 120.2f);
        pair[n]->setScale(2.6f);
        turns->addChild(pair[n]);
        if (n == 0) {
            slider = Sprite::createWithImage(noise);
            slider->setScale(2.6f);
            moving->addChild(slider);
        }
    }
    std::size_t resampled[2] = {};
    if (!drawnBothWaysOnOpenGl(640, 480, [&](SDL_Renderer* sdl, bool shortcuts) {
            if (!shortcuts)
                return;
            engine::SdlRenderer renderer(sdl, nullptr, {320, 240});
            for (int frame = 0; frame < 90; ++frame) {
                const bool first = frame / 3 % 2 == 0;
                pair[0]->setVisible(first);
                pair[1]->setVisible(!first);
                drawFrame(renderer, *turns);
                renderer.finishResampling();
            }
            resampled[0] = renderer.resampledAreas().size();
            for (int frame = 0; frame < 90; ++frame) {
                slider->setPosition(100.0f + frame, 120.2f);
                drawFrame(renderer, *moving);
                renderer.finishResampling();
            }
            resampled[1] = renderer.resampledAreas().size();
        }))
        GTEST_SKIP() << "no display with OpenGL";
    EXPECT_GT(resampled[0], 0u);
    EXPECT_EQ(resampled[1], 0u);
}
