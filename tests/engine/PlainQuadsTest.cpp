#include "PlainQuads.h"
#include "SdlRenderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 160, kHeight = 120;

SDL_Vertex corner(float x, float y, float u, float v, SDL_Color color = {255, 255, 255, 255}) {
    return {{x, y}, color, {u, v}};
}

// One frame: a noisy half-transparent picture untinted (through `plain`, or SDL when null),
// blended or not, between SDL's own draws of it tinted and faded, then a fill.
std::vector<std::uint32_t> frame(SDL_Renderer* sdl, SDL_Texture* picture, bool blended,
                                 engine::PlainQuads* plain) {
    SDL_SetRenderDrawColor(sdl, 30, 60, 90, 255);
    SDL_RenderClear(sdl);
    const SDL_Vertex quad[4] = {corner(10, 8, 0, 0), corner(110, 8, 1, 0), corner(110, 88, 1, 1),
                                corner(10, 88, 0, 1)};
    const int corners[6] = {0, 1, 2, 0, 2, 3};
    const SDL_Color tint{255, 200, 120, 160};
    const SDL_Vertex tinted[4] = {corner(50, 40, 0, 0, tint), corner(150, 40, 1, 0, tint),
                                  corner(150, 110, 1, 1, tint), corner(50, 110, 0, 1, tint)};
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(sdl, picture, tinted, 4, corners, 6);
    SDL_SetTextureBlendMode(picture, blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    if (!plain || !plain->draw(picture, blended, quad, corners, 2))
        SDL_RenderGeometry(sdl, picture, quad, 4, corners, 6);
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(sdl, picture, tinted, 4, corners, 6);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 100);
    const SDL_FRect dim{0, 60, 80, 60};
    SDL_RenderFillRectF(sdl, &dim);
    std::vector<std::uint32_t> pixels(std::size_t(kWidth) * kHeight);
    SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), kWidth * 4);
    return pixels;
}

// Drawn past SDL's shader, an untinted picture gives SDL's pixels, and SDL's next draws
// come out as they would have: its state is left as it was.
TEST(PlainQuads, DrawLikeSdlAndLeaveItsStateAlone) {
    if (!std::getenv("DISPLAY") || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << "no display with OpenGL";
    SDL_Window* window =
        engine::openRendererWindow("plain", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
    SDL_Renderer* sdl = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    SDL_RendererInfo info{};
    if (!sdl || SDL_GetRendererInfo(sdl, &info) != 0 || std::string(info.name) != "opengl") {
        if (window)
            SDL_DestroyWindow(window);
        GTEST_SKIP() << "no OpenGL renderer";
    }
    std::vector<std::uint32_t> texels(64 * 48);
    std::mt19937 random(7);
    for (std::uint32_t& texel : texels)
        texel = random() | 0x40000000u;
    SDL_Texture* picture =
        SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 64, 48);
    SDL_UpdateTexture(picture, nullptr, texels.data(), 64 * 4);
    {
        engine::PlainQuads plain(sdl);
        for (const bool blended : {true, false}) {
            const auto bySdl = frame(sdl, picture, blended, nullptr);
            const auto byPlain = frame(sdl, picture, blended, &plain);
            const auto bySdlAgain = frame(sdl, picture, blended, nullptr);
            EXPECT_EQ(byPlain, bySdl) << (blended ? "blended" : "opaque");
            EXPECT_EQ(bySdlAgain, bySdl) << (blended ? "blended" : "opaque");
        }
        // Kept in BGRA order and filled through SDL in RGBA order, the picture keeps its
        // colours (Mesa's rows filter it within a few levels of its general shaders).
        SDL_Texture* reordered =
            SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 64, 48);
        ASSERT_TRUE(plain.storeInBgraOrder(reordered, 64, 48));
        SDL_UpdateTexture(reordered, nullptr, texels.data(), 64 * 4);
        const auto bySdl = frame(sdl, picture, true, nullptr);
        const auto byRows = frame(sdl, reordered, true, &plain);
        int largest = 0;
        for (std::size_t n = 0; n < bySdl.size(); ++n)
            for (int shift = 0; shift < 32; shift += 8)
                largest = std::max(largest, std::abs(int(bySdl[n] >> shift & 255) -
                                                     int(byRows[n] >> shift & 255)));
        EXPECT_LE(largest, 3);
        SDL_DestroyTexture(reordered);
    }
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
}

// Anywhere but SDL's OpenGL renderer it draws nothing and reorders no texture, and says so.
TEST(PlainQuads, DrawNothingOnOtherRenderers) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    SDL_Texture* texture =
        SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 4, 4);
    const SDL_Vertex quad[4] = {corner(0, 0, 0, 0), corner(8, 0, 1, 0), corner(8, 8, 1, 1),
                                corner(0, 8, 0, 1)};
    const int corners[6] = {0, 1, 2, 0, 2, 3};
    engine::PlainQuads plain(sdl);
    EXPECT_FALSE(plain.draw(texture, true, quad, corners, 2));
    EXPECT_FALSE(plain.storeInBgraOrder(texture, 4, 4));
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

} // namespace
