// One busy frame — 6 full-screen pictures and 150 turned, tinted 120 × 120 pictures from 10
// textures — drawn through the engine (a node tree visited into the SDL renderer) and
// through bare SDL calls, interleaved in the same run on the same SDL renderer, so the
// ratio shows what the engine adds. Counters: engine_ms, sdl_ms (a copy for each upright
// picture, one SDL_RenderGeometry for each turned one), sdl_copyex_ms (SDL_RenderCopyEx with
// colour and alpha mods for every picture, for comparison) and ratio = engine_ms / sdl_ms.
// The accelerated case needs a display (e.g. Xvfb); without one it is skipped.
#include "SdlRenderer.h"

#include "engine/Node.h"
#include "engine/Sprite.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// The software surface and the window are made in this size, and the engine's renderer gets it as
// its design size too. Picture positions are therefore pixels on both sides, with only y turned
// over as kHeight - y in BareSdl.
constexpr int kWidth = 1024, kHeight = 768;
constexpr int kFullScreen = 6, kSmallTextures = 10, kSmallPictures = 150, kSmallSide = 120;

// One picture as both sides draw it: `image` is an index into Frame::images, x and y are its
// centre with y up, and `rotation` is in clockwise degrees.
struct Picture {
    int image = 0;
    float x = 0, y = 0, rotation = 0, scale = 1;
    engine::Color4 tint;
};

// A picture with soft coloured rings and transparent corners, so blending does real work.
std::shared_ptr<engine::Image> makeImage(int width, int height, std::uint32_t seed, bool opaque) {
    auto image = std::make_shared<engine::Image>();
    image->width = width;
    image->height = height;
    image->rgba.resize(size_t(width) * height * 4);
    // A fixed seed gives the same picture on each run, so figures can be compared between runs.
    std::mt19937 rng(seed);
    const int r = int(rng() % 256), g = int(rng() % 256), b = int(rng() % 256);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // dx and dy stay within -0.5 … 0.5, so d is 0 in the middle and about 0.71 in a
            // corner; 1 - d below never turns negative.
            const float dx = (x - width / 2.0f) / width, dy = (y - height / 2.0f) / height;
            const float d = std::sqrt(dx * dx + dy * dy);
            std::uint8_t* p = &image->rgba[(size_t(y) * width + x) * 4];
            p[0] = std::uint8_t((r + x) & 255);
            p[1] = std::uint8_t((g + y) & 255);
            p[2] = std::uint8_t(b * (1 - d));
            // Alpha falls from 255 in the middle to 127 at d = 0.5 and drops to 0 beyond, which
            // cuts the picture to an ellipse.
            p[3] = opaque ? 255 : std::uint8_t(d > 0.5f ? 0 : 255 * (1 - d));
        }
    return image;
}

// The same scene held twice: as a flat list for BareSdl and as a tree of sprites under `root` for
// the engine. Both must describe the same pictures in the same order, or the ratio compares
// different work.
struct Frame {
    std::vector<std::shared_ptr<engine::Image>> images;
    std::vector<Picture> pictures;
    engine::NodePtr root = engine::Node::create();

    Frame() {
        // The full-screen images take indices 0 … 5 and the small ones 6 … 15. Only the first, at
        // the bottom of the stack, is opaque; the five above it have to be blended.
        for (int n = 0; n < kFullScreen; ++n)
            images.push_back(makeImage(kWidth, kHeight, 100 + n, n == 0));
        for (int n = 0; n < kSmallTextures; ++n)
            images.push_back(makeImage(kSmallSide, kSmallSide, 200 + n, false));
        for (int n = 0; n < kFullScreen; ++n)
            pictures.push_back({n, kWidth / 2.0f, kHeight / 2.0f, 0, 1, {}});
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> unit(0, 1);
        for (int n = 0; n < kSmallPictures; ++n) {
            Picture p;
            // Neighbours in the list never share a texture: n = 13 takes image 6 + 3 = 9, n = 14
            // takes image 10. Ordering the pictures by texture would make the frame much easier to
            // draw.
            p.image = kFullScreen + n % kSmallTextures;
            p.x = unit(rng) * kWidth;
            p.y = unit(rng) * kHeight;
            p.rotation = unit(rng) * 360;
            // Scales run from 0.8 to 1.2, so the small pictures measure 96 to 144 pixels a side.
            p.scale = 0.8f + unit(rng) * 0.4f;
            p.tint = {std::uint8_t(128 + rng() % 128), std::uint8_t(128 + rng() % 128),
                      std::uint8_t(128 + rng() % 128), std::uint8_t(160 + rng() % 96)};
            pictures.push_back(p);
        }
        for (const Picture& p : pictures) {
            auto sprite = engine::Sprite::createWithImage(images[p.image]);
            sprite->setPosition(p.x, p.y);
            sprite->setRotation(p.rotation);
            sprite->setScale(p.scale);
            sprite->setColor({p.tint.r, p.tint.g, p.tint.b});
            sprite->setOpacity(p.tint.a);
            root->addChild(sprite);
        }
    }
};

// The frame as a program without the engine would draw it.
class BareSdl {
public:
    // Texture n belongs to frame.images[n], which lets the draw methods use Picture::image for
    // both. The renderer is only borrowed and must outlive this object, since SDL destroys a
    // renderer's textures along with it.
    BareSdl(SDL_Renderer* renderer, const Frame& frame, bool linear) : renderer_(renderer) {
        for (const auto& image : frame.images) {
            SDL_Texture* texture =
                SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                  image->width, image->height);
            SDL_UpdateTexture(texture, nullptr, image->rgba.data(), image->width * 4);
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            if (linear)
                SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
            textures_.push_back(texture);
        }
    }
    ~BareSdl() {
        for (SDL_Texture* texture : textures_)
            SDL_DestroyTexture(texture);
    }

    void drawGeometry(const Frame& frame) {
        clear();
        static const int indices[6] = {0, 1, 2, 0, 2, 3};
        for (const Picture& p : frame.pictures) {
            const auto& image = *frame.images[p.image];
            // Comparing floats exactly works here because the full-screen pictures are given the
            // literals 0 and 1. The copy passes no tint of its own, so a picture that needs one
            // should not take this branch.
            if (p.rotation == 0 && p.scale == 1) {
                // Upright pictures as a plain copy, as a program without the engine would
                // (and SDL's software geometry reads past a large texture's last row).
                const SDL_FRect to{p.x - image.width / 2.0f, kHeight - p.y - image.height / 2.0f,
                                   float(image.width), float(image.height)};
                SDL_RenderCopyF(renderer_, textures_[p.image], nullptr, &to);
                continue;
            }
            const float hw = image.width * p.scale / 2, hh = image.height * p.scale / 2;
            const float r = p.rotation * float(M_PI) / 180, c = std::cos(r), s = std::sin(r);
            // Pixels are y down, so a clockwise turn is the usual rotation matrix.
            const float cx = p.x, cy = kHeight - p.y;
            // Each row is x and y from the centre, then the texture coordinates. With y down, +hh
            // is the lower edge and goes with v = 1, the image's last row.
            const float corners[4][4] = {
                {-hw, hh, 0, 1}, {hw, hh, 1, 1}, {hw, -hh, 1, 0}, {-hw, -hh, 0, 0}};
            SDL_Vertex v[4];
            for (int k = 0; k < 4; ++k) {
                const float x = corners[k][0], y = corners[k][1];
                // At 90 degrees c = 0 and s = 1, so the lower right corner (hw, hh) lands at (-hh,
                // hw), the lower left: a clockwise turn.
                v[k].position = {cx + c * x - s * y, cy + s * x + c * y};
                v[k].color = {p.tint.r, p.tint.g, p.tint.b, p.tint.a};
                v[k].tex_coord = {corners[k][2], corners[k][3]};
            }
            SDL_RenderGeometry(renderer_, textures_[p.image], v, 4, indices, 6);
        }
        SDL_RenderFlush(renderer_);
    }

    void drawCopyEx(const Frame& frame) {
        clear();
        for (const Picture& p : frame.pictures) {
            const auto& image = *frame.images[p.image];
            SDL_Texture* texture = textures_[p.image];
            // The mods belong to the texture, not to the copy, and 15 pictures share each small
            // texture, so both are set again before every copy.
            SDL_SetTextureColorMod(texture, p.tint.r, p.tint.g, p.tint.b);
            SDL_SetTextureAlphaMod(texture, p.tint.a);
            const float w = image.width * p.scale, h = image.height * p.scale;
            const SDL_FRect to{p.x - w / 2, kHeight - p.y - h / 2, w, h};
            // The null centre turns the picture about the middle of `to`, and SDL takes the angle
            // in clockwise degrees, so the rotation goes in unchanged.
            SDL_RenderCopyExF(renderer_, texture, nullptr, &to, p.rotation, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderFlush(renderer_);
    }

private:
    void clear() {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    SDL_Renderer* renderer_;
    std::vector<SDL_Texture*> textures_;
};

// Waits until the renderer has really drawn the frame (a GPU driver queues its work).
void finish(SDL_Renderer* renderer) {
    const SDL_Rect one{0, 0, 1, 1};
    std::uint32_t pixel = 0;
    // Reading back even one pixel makes SDL carry out what it has queued first. The last argument
    // is the row pitch: one pixel of 4 bytes.
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    benchmark::DoNotOptimize(pixel);
}

// Each iteration draws the frame all three ways, so the time the library reports is their sum; the
// separate costs are in the counters alone.
void drawBoth(benchmark::State& state, engine::SdlRenderer& renderer, bool linear) {
    SDL_Renderer* sdl = renderer.sdlRenderer();
    Frame frame;
    BareSdl bare(sdl, frame, linear);
    using Clock = std::chrono::steady_clock;
    double engineSeconds = 0, sdlSeconds = 0, copyExSeconds = 0;
    auto engineFrame = [&] {
        renderer.beginFrame({0, 0, 0, 255});
        frame.root->visit(renderer);
        renderer.endFrame();
        finish(sdl);
    };
    // The first frames upload the textures; they are not measured.
    engineFrame();
    bare.drawGeometry(frame);
    bare.drawCopyEx(frame);
    // Leaves no warm-up work queued that the first measured engine frame would have to pay for.
    finish(sdl);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        engineFrame();
        const auto t1 = Clock::now();
        bare.drawGeometry(frame);
        finish(sdl);
        const auto t2 = Clock::now();
        bare.drawCopyEx(frame);
        finish(sdl);
        const auto t3 = Clock::now();
        engineSeconds += std::chrono::duration<double>(t1 - t0).count();
        sdlSeconds += std::chrono::duration<double>(t2 - t1).count();
        copyExSeconds += std::chrono::duration<double>(t3 - t2).count();
    }
    const double n = double(state.iterations());
    state.counters["engine_ms"] = engineSeconds / n * 1000;
    state.counters["sdl_ms"] = sdlSeconds / n * 1000;
    state.counters["sdl_copyex_ms"] = copyExSeconds / n * 1000;
    // Both sums cover the same iterations, so the count cancels out and n is not needed.
    state.counters["ratio"] = engineSeconds / sdlSeconds;
    const engine::RenderStats stats = renderer.stats();
    state.counters["draws"] = stats.draws;
    state.counters["switches"] = stats.textureSwitches;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdl, &info) == 0)
        state.SetLabel(info.name);
}

void BM_BusyFrameSoftware(benchmark::State& state) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    engine::SdlRenderer renderer(SDL_CreateSoftwareRenderer(surface), surface,
                                 {float(kWidth), float(kHeight)});
    // Without `linear` the bare textures keep SDL's default scale mode.
    drawBoth(state, renderer, false);
}
BENCHMARK(BM_BusyFrameSoftware)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BusyFrameAccelerated(benchmark::State& state) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no display for an accelerated renderer");
        return;
    }
    SDL_Window* window = engine::openRendererWindow("bench", SDL_WINDOWPOS_UNDEFINED,
                                                    SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight, 0);
    SDL_Renderer* sdl = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!sdl) {
        state.SkipWithError("no accelerated renderer");
        if (window)
            SDL_DestroyWindow(window);
        // Balances the SDL_InitSubSystem above, which SDL counts by reference; each way out after
        // it succeeded has to do this.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    {
        // The inner block ends the engine's renderer, and drawBoth has by then destroyed the bare
        // textures, before the window they draw to goes away.
        engine::SdlRenderer renderer(sdl, nullptr, {float(kWidth), float(kHeight)});
        drawBoth(state, renderer, true);
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_BusyFrameAccelerated)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
