// The renderer on SDL_Renderer: textured triangles through SDL_RenderGeometry, consecutive
// draws with the same texture and blend merged into one call.
#pragma once

#include "PlainQuads.h"

#include "engine/Renderer.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

/// A window for an SdlRenderer to draw in (flags as SDL_CreateWindow's), or null. Its OpenGL
/// framebuffer has no depth or stencil buffer, which nothing here draws with: without them
/// Mesa's software OpenGL takes upright quads as rectangles, which it fills faster.
SDL_Window* openRendererWindow(const char* title, int x, int y, int width, int height,
                               Uint32 flags);

/// Draws through an SDL_Renderer it owns (and the surface under it, for the software
/// renderer). Textures are made from an image's CPU pixels on its first draw and kept by the
/// image's identity; a texture not drawn for a while is let go and made again when needed, and
/// one whose image is gone is let go at the next frame.
/// Small pictures share atlas pages, so that consecutive draws of different small pictures
/// still go to SDL as one call (up to 512 px a side on a GPU; 256 on the software renderer,
/// whose triangles would round their texels differently on a larger page). A picture that is mostly
/// transparent keeps only its visible box in its texture. Where the result is the same to the
/// pixel, a picture drawn texel for pixel is sampled nearest and an opaque one is drawn without
/// blending.
///
/// Stats count what reaches SDL: `draws` the geometry and fill calls after merging,
/// `textureSwitches` the calls whose texture differs from the previous call's, `quads`
/// the triangles submitted, halved.
class SdlRenderer final : public Renderer {
public:
    /// Takes ownership of `renderer` and of `surface` (may be null: a window's renderer).
    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, Size designSize);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void setDesignSize(Size designSize) override { designSize_ = designSize; }
    Size designSize() const override { return designSize_; }
    void beginFrame(Color4 clear) override;
    void drawTriangles(const Image* image, const Vertex* vertices, std::size_t vertexCount,
                       const int* indices, std::size_t indexCount, BlendFunc blend) override;
    void fillScreen(Color4 color) override;
    void endFrame() override;
    void beginTarget(int pixelWidth, int pixelHeight, Rect designArea) override;
    std::shared_ptr<Image> endTarget() override;
    /// On a window, valid between endFrame() and the window's present().
    std::shared_ptr<Image> readFrame() override;
    RenderStats stats() const override { return stats_; }
    Rect visibleArea() const override;
    bool drawsPartsLikeTheWhole() const override { return !software_ && shortcuts_; }
    bool drawsVisiblePartOf(const Image& image) const override {
        return shortcuts_ && (!software_ || mostlyBareCanvas(image));
    }
    bool leavesOutInvisibleQuads() const override { return shortcuts_; }
    /// On by default. Off, every picture is drawn whole, blended, filtered linearly, and
    /// nothing off screen or of opacity 0 is skipped: the plain drawing that the shortcuts
    /// must match.
    void setShortcuts(bool on) { shortcuts_ = on; }
    /// On by default, with the shortcuts on a GPU: a large picture drawn scaled in the same
    /// place frame after frame is filtered once, on a worker, into a copy of one texel per
    /// pixel, drawn from then on sampled nearest (each channel within a level or two of
    /// filtering the original in the frame). On SDL's OpenGL renderer the copies' textures are
    /// their own, in the BGRA order that Mesa's software rasteriser fills fastest, and those
    /// drawn untinted go straight to OpenGL (PlainQuads).
    void setResampling(bool on) { resampling_ = on; }
    /// Waits for the copies being made (tests).
    void finishResampling();
    /// Where the last frame drew such copies, in pixels.
    const std::vector<PixelBox>& resampledAreas() const { return resampledAreas_; }

    SDL_Renderer* sdlRenderer() const { return renderer_; }
    /// Bytes of texels the textures of its own hold (atlas pages not counted).
    std::int64_t ownTextureBytes() const;

private:
    /// A canvas of more than 2048 x 2048 texels with at most a quarter of it drawn on: the
    /// software renderer draws it from that part too (its whole texture alone could take 64 MB).
    static bool mostlyBareCanvas(const Image& image);

    // Where an image's pixels are on the GPU: a texture of its own, or a place on an atlas
    // page shared with other small pictures (so that their draws merge).
    struct Texture {
        SDL_Texture* texture = nullptr;
        int page = -1;    ///< atlas page id, or -1 for a texture of its own
        int x = 0, y = 0; ///< the image's top-left texel in the texture
        int border = 0;   ///< copies of the edge texels around it
        int textureWidth = 0, textureHeight = 0;
        std::uint32_t revision = 0;
        int width = 0, height = 0;
        /// The part of the image the texture holds (all of it unless cropped).
        PixelBox crop;
        std::weak_ptr<const void> image;
        std::uint64_t lastFrame = 0;
        bool cropped() const { return crop.width != width || crop.height != height; }
    };
    struct Shelf {
        int y = 0, height = 0, x = 0;
    };
    struct AtlasPage {
        SDL_Texture* texture = nullptr;
        std::vector<Shelf> shelves;
        int nextY = 0;
        int live = 0; ///< images placed on it and not yet let go
    };
    struct Target {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        Rect area;
    };

    // A draw's part of a gathered batch: an upright quad may be cut where quads drawn after
    // it hide it (covers: the pixels it hides itself).
    struct Segment {
        int firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
        bool cuttable = false;
        std::vector<SDL_Rect> covers;
    };
    // A picture filtered at the pixels one placement of it covers (being made, or made).
    struct Resampled {
        std::shared_ptr<Image> image;
        std::future<std::shared_ptr<Image>> making;
        std::uint64_t lastFrame = 0;
        int steadyFrames = 0; ///< frames it was drawn in, each a few frames at most after the last
    };
    struct Batch {
        SDL_Texture* texture = nullptr;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        SDL_ScaleMode scale = SDL_ScaleModeLinear;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        std::vector<Segment> segments;
    };

    const Texture* textureFor(const Image& image, bool whole);
    bool placeInAtlas(Texture& entry);
    bool makeOwnTexture(Texture& entry, bool inBgraOrder);
    void upload(const Texture& entry, const Image& image);
    void release(const Texture& entry);
    SDL_BlendMode blendModeFor(BlendFunc blend);
    void useMapping();
    void flush();
    /// On a GPU the batches of a target wait until it is finished (or something must be
    /// drawn in order with them), so that what later quads hide can be left out of them.
    bool keepsBatches() const { return !software_ && shortcuts_; }
    void noteSegments(const Image* image, const Vertex* vertices, std::size_t vertexCount,
                      const int* indices, std::size_t count, int base, int firstIndex,
                      BlendFunc blend);
    void drawKeptBatches();
    void leaveOutHidden();
    void submit(const Batch& batch);
    void useScaleMode(SDL_Texture* texture, SDL_ScaleMode mode);
    bool withinStoredPart(const Texture& entry, const Vertex* vertices, std::size_t count) const;
    static void unsquareTurnedPictures(SDL_Vertex* vertices, const int* indices, std::size_t count);
    void countQuadDrawn(SDL_Texture* texture);
    bool drawTurnedInStrips(const Image& image, const Coverage& coverage, SDL_Texture* texture,
                            SDL_BlendMode mode, const Vertex* vertices, const int* indices);
    bool copyUprightQuad(const Texture& entry, const Vertex* vertices, const int* indices,
                         SDL_BlendMode mode, const Coverage* visible);
    const Image* resampledFor(const Image& image, const Vertex* vertices, std::size_t quads,
                              std::vector<PixelBox>& boxes, PixelBox& all);
    void dropUnusedResamples();
    std::shared_ptr<Image> readPixels(int width, int height, bool opaque);
    void dropUnusedTextures(bool idleToo);

    SDL_Renderer* renderer_;
    PlainQuads plainQuads_;
    std::unordered_set<SDL_Texture*> bgraCopies_;
    SDL_Surface* surface_;
    bool software_ = false;
    bool shortcuts_ = true;
    bool resampling_ = true;
    Size designSize_;
    std::unordered_map<std::uint64_t, Texture> textures_;
    std::map<int, AtlasPage> pages_;
    int nextPage_ = 0;
    int atlasSide_ = 0; ///< 0: no atlas
    std::unordered_map<std::uint64_t, SDL_BlendMode> blendModes_;
    std::unordered_map<SDL_Texture*, SDL_ScaleMode> scaleModes_;
    std::vector<Target> targets_;
    /// By image, revision, placement (pixels and texture coordinates) and target size.
    std::map<std::array<std::int64_t, 11>, Resampled> resampled_;
    std::vector<PixelBox> resampledAreas_;
    std::vector<PixelBox> resampleBoxes_;
    std::vector<Vertex> resampleQuads_;
    std::vector<int> resampleCorners_;
    /// The resampled copy being drawn (its texture is its own, in BGRA order).
    const Image* copyBeingDrawn_ = nullptr;

    // Design points → pixels of the current target: px = (x − left)·sx, py = (top − y)·sy.
    float left_ = 0, top_ = 0, sx_ = 1, sy_ = 1;
    int targetWidth_ = 0, targetHeight_ = 0;

    // The draw being gathered, and those kept until the target is finished.
    bool batchOpen_ = false;
    Batch batch_;
    std::vector<Batch> kept_;
    std::vector<SDL_Vertex> converted_;
    std::vector<std::uint8_t> padded_;
    SDL_Texture* lastTexture_ = nullptr;

    RenderStats stats_;
    std::uint64_t frame_ = 0;
};

} // namespace engine
