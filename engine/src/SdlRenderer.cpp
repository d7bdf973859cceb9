// Pictures as SDL geometry. Vertex colours carry tint and opacity; our blend functions map
// to SDL's built-in modes where one matches, else to a composed mode where the renderer has
// them (the software renderer has none, so those draw with the nearest built-in mode).
#include "SdlRenderer.h"

#include "Occlusion.h"
#include "Resample.h"
#include "Threads.h"

#include "engine/Display.h"
#include "engine/Log.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <future>
#include <optional>
#include <utility>

namespace engine {
namespace {

// A texture not drawn for this many frames is freed (it is made again on its next draw).
constexpr std::uint64_t kTextureIdleFrames = 120;
constexpr int kLargestTarget = 16384;
// Pictures up to this side share atlas pages, each placed with a border of copied edge
// texels so that filtering never picks up a neighbour.
constexpr int kAtlasLargest = 512;
constexpr int kSoftwareAtlasLargest = 256;
constexpr int kAtlasGutter = 2;
constexpr int kAtlasSide = 2048;
// Placements covering fewer pixels are not worth a copy of their own.
constexpr std::int64_t kResampleLeastPixels = 256 * 256;
constexpr int kQuadCorners[6] = {0, 1, 2, 0, 2, 3};
// A placement is filtered anew once it has stayed put this many frames (not while a scene
// builds and fades in, nor for pictures on the move).
constexpr int kResampleSteadyFrames = 20;
// Frames a placement may miss and still count as staying put: a picture that takes turns
// with another in one place every few frames (the world map's train track, two frames of
// animation 3 frames each) comes back to the same pixels.
constexpr std::uint64_t kResampleGapFrames = 8;

// True when the indices draw quads the way pictures are drawn: four corners each, 0 1 2 0 2 3.
bool standardQuads(const int* indices, std::size_t count) {
    if (!indices || count % 6 != 0)
        return false;
    for (std::size_t n = 0; n < count; ++n)
        if (indices[n] != int(n / 6 * 4) + kQuadCorners[n % 6])
            return false;
    return true;
}

bool blendFactor(int glFactor, SDL_BlendFactor& factor) {
    switch (glFactor) {
    case kGlZero:
        factor = SDL_BLENDFACTOR_ZERO;
        return true;
    case kGlOne:
        factor = SDL_BLENDFACTOR_ONE;
        return true;
    case kGlSrcColor:
        factor = SDL_BLENDFACTOR_SRC_COLOR;
        return true;
    case kGlOneMinusSrcColor:
        factor = SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
        return true;
    case kGlSrcAlpha:
        factor = SDL_BLENDFACTOR_SRC_ALPHA;
        return true;
    case kGlOneMinusSrcAlpha:
        factor = SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
        return true;
    case kGlDstAlpha:
        factor = SDL_BLENDFACTOR_DST_ALPHA;
        return true;
    case kGlOneMinusDstAlpha:
        factor = SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
        return true;
    case kGlDstColor:
        factor = SDL_BLENDFACTOR_DST_COLOR;
        return true;
    case kGlOneMinusDstColor:
        factor = SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
        return true;
    default:
        return false;
    }
}

// SDL's own modes, which every renderer (the software one too) draws exactly.
bool builtInMode(BlendFunc blend, SDL_BlendMode& mode) {
    const struct {
        BlendFunc blend;
        SDL_BlendMode mode;
    } table[] = {
        {{kGlSrcAlpha, kGlOneMinusSrcAlpha}, SDL_BLENDMODE_BLEND},
        {{kGlSrcAlpha, kGlOne}, SDL_BLENDMODE_ADD},
        {{kGlZero, kGlSrcColor}, SDL_BLENDMODE_MOD},
        {{kGlDstColor, kGlZero}, SDL_BLENDMODE_MOD},
        {{kGlDstColor, kGlOneMinusSrcAlpha}, SDL_BLENDMODE_MUL},
        {{kGlOne, kGlZero}, SDL_BLENDMODE_NONE},
    };
    for (const auto& entry : table)
        if (entry.blend == blend) {
            mode = entry.mode;
            return true;
        }
    return false;
}

// The part of a picture its texture holds: the visible box and a texel round it, when that
// saves a good part of a mostly transparent picture; else (or when `whole`) all of it.
PixelBox storedPart(const Image& image, bool whole) {
    const PixelBox all{0, 0, image.width, image.height};
    const Coverage* coverage = image.measuredCoverage();
    if (whole || !coverage || coverage->visible.empty())
        return all;
    const PixelBox box = visibleAndATexelRound(*coverage, image.width, image.height);
    const auto area = [](const PixelBox& b) { return std::int64_t(b.width) * b.height; };
    return area(box) * 4 <= area(all) * 3 ? box : all;
}

} // namespace

bool SdlRenderer::mostlyBareCanvas(const Image& image) {
    constexpr std::int64_t kLargeCanvasTexels = std::int64_t(2048) * 2048;
    const std::int64_t whole = std::int64_t(image.width) * image.height;
    const Coverage* coverage = image.measuredCoverage();
    if (whole <= kLargeCanvasTexels || !coverage)
        return false;
    const PixelBox box = visibleAndATexelRound(*coverage, image.width, image.height);
    return std::int64_t(box.width) * box.height * 4 <= whole;
}

namespace {

// The triangles (by `indices`, or `count` vertices in turn) cut to the texels of `box`, as
// triangles again; what lies outside is left out.
std::vector<Vertex> trianglesWithin(const PixelBox& box, const Image& image, const Vertex* v,
                                    const int* indices, std::size_t count) {
    const auto mix = [](const Vertex& a, const Vertex& b, float t) {
        const auto channel = [t](std::uint8_t x, std::uint8_t y) {
            return std::uint8_t(std::lround(x + (float(y) - float(x)) * t));
        };
        return Vertex{{a.position.x + (b.position.x - a.position.x) * t,
                       a.position.y + (b.position.y - a.position.y) * t},
                      {channel(a.color.r, b.color.r), channel(a.color.g, b.color.g),
                       channel(a.color.b, b.color.b), channel(a.color.a, b.color.a)},
                      {a.texCoord.x + (b.texCoord.x - a.texCoord.x) * t,
                       a.texCoord.y + (b.texCoord.y - a.texCoord.y) * t}};
    };
    // Each edge of the box as (axis, limit in texture coordinates, keep the side above).
    const struct {
        bool across;
        float limit;
        bool above;
    } edges[] = {{true, float(box.x) / image.width, true},
                 {true, float(box.x + box.width) / image.width, false},
                 {false, float(box.y) / image.height, true},
                 {false, float(box.y + box.height) / image.height, false}};
    std::vector<Vertex> out, polygon, next;
    for (std::size_t n = 0; n + 3 <= count; n += 3) {
        polygon.clear();
        for (std::size_t k = 0; k < 3; ++k)
            polygon.push_back(v[indices ? std::size_t(indices[n + k]) : n + k]);
        for (const auto& edge : edges) {
            const auto side = [&](const Vertex& x) {
                const float at = edge.across ? x.texCoord.x : x.texCoord.y;
                return edge.above ? at - edge.limit : edge.limit - at;
            };
            next.clear();
            for (std::size_t k = 0; k < polygon.size(); ++k) {
                const Vertex& a = polygon[k];
                const Vertex& b = polygon[(k + 1) % polygon.size()];
                const float sa = side(a), sb = side(b);
                if (sa >= 0)
                    next.push_back(a);
                if ((sa >= 0) != (sb >= 0))
                    next.push_back(mix(a, b, sa / (sa - sb)));
            }
            polygon.swap(next);
            if (polygon.size() < 3)
                break;
        }
        for (std::size_t k = 1; polygon.size() >= 3 && k + 1 < polygon.size(); ++k)
            out.insert(out.end(), {polygon[0], polygon[k], polygon[k + 1]});
    }
    return out;
}

bool sameBox(const PixelBox& a, const PixelBox& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// True when every pixel centre of the triangles falls on a texel centre, one texel per
// pixel (upright or mirrored, neither scaled nor turned): there nearest sampling gives what
// linear filtering gives, for less work. Positions in pixels, coordinates in texels.
bool texelForPixel(const SDL_Vertex* v, std::size_t count, float textureWidth,
                   float textureHeight) {
    if (count < 3)
        return false;
    const auto texel = [&](const SDL_Vertex& x) {
        return SDL_FPoint{x.tex_coord.x * textureWidth, x.tex_coord.y * textureHeight};
    };
    const SDL_FPoint t0 = texel(v[0]), t1 = texel(v[1]), t2 = texel(v[2]);
    const float ex1 = v[1].position.x - v[0].position.x, ey1 = v[1].position.y - v[0].position.y;
    const float ex2 = v[2].position.x - v[0].position.x, ey2 = v[2].position.y - v[0].position.y;
    const float det = ex1 * ey2 - ex2 * ey1;
    if (std::fabs(det) < 1e-3f)
        return false;
    const float du1 = t1.x - t0.x, dv1 = t1.y - t0.y, du2 = t2.x - t0.x, dv2 = t2.y - t0.y;
    const float dudx = (du1 * ey2 - du2 * ey1) / det, dudy = (du2 * ex1 - du1 * ex2) / det;
    const float dvdx = (dv1 * ey2 - dv2 * ey1) / det, dvdy = (dv2 * ex1 - dv1 * ex2) / det;
    constexpr float eps = 1e-3f;
    if (std::fabs(std::fabs(dudx) - 1) > eps || std::fabs(std::fabs(dvdy) - 1) > eps ||
        std::fabs(dudy) > eps || std::fabs(dvdx) > eps)
        return false;
    const float ix = std::round(dudx), iy = std::round(dvdy);
    // The texel coordinate at pixel (0, 0), which must be whole for centres to meet.
    const float u0 = t0.x - ix * v[0].position.x, v0 = t0.y - iy * v[0].position.y;
    if (std::fabs(u0 - std::round(u0)) > eps || std::fabs(v0 - std::round(v0)) > eps)
        return false;
    for (std::size_t n = 0; n < count; ++n) {
        const SDL_FPoint t = texel(v[n]);
        if (std::fabs(u0 + ix * v[n].position.x - t.x) > eps ||
            std::fabs(v0 + iy * v[n].position.y - t.y) > eps)
            return false;
    }
    return true;
}

void setDrawColor(SDL_Renderer* renderer, Color4 color, bool premultiply) {
    auto scaled = [&](std::uint8_t channel) {
        return premultiply ? static_cast<Uint8>((channel * color.a + 127) / 255) : channel;
    };
    SDL_SetRenderDrawColor(renderer, scaled(color.r), scaled(color.g), scaled(color.b), color.a);
}

} // namespace

SDL_Window* openRendererWindow(const char* title, int x, int y, int width, int height,
                               Uint32 flags) {
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    return SDL_CreateWindow(title, x, y, width, height, flags);
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, Size designSize)
    : renderer_(renderer), plainQuads_(renderer), surface_(surface), designSize_(designSize) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        software_ = info.flags & SDL_RENDERER_SOFTWARE;
        const int largest =
            std::min(info.max_texture_width > 0 ? info.max_texture_width : kAtlasSide,
                     info.max_texture_height > 0 ? info.max_texture_height : kAtlasSide);
        // Nothing larger than a texture can hold is worth decoding.
        if (info.max_texture_width > 0 && info.max_texture_height > 0)
            limitImageSide(std::min(info.max_texture_width, info.max_texture_height));
        atlasSide_ =
            std::min(largest, kAtlasSide) >= 4 * kAtlasLargest ? std::min(largest, kAtlasSide) : 0;
    }
    useMapping();
}

SdlRenderer::~SdlRenderer() {
    for (auto& [id, entry] : textures_)
        if (entry.page < 0)
            SDL_DestroyTexture(entry.texture);
    for (auto& [id, page] : pages_)
        SDL_DestroyTexture(page.texture);
    for (const Target& target : targets_)
        if (target.texture)
            SDL_DestroyTexture(target.texture);
    SDL_DestroyRenderer(renderer_);
    if (surface_)
        SDL_FreeSurface(surface_);
}

void SdlRenderer::useMapping() {
    int width = 0, height = 0;
    Rect area{{0, 0}, designSize_};
    if (targets_.empty()) {
        SDL_GetRendererOutputSize(renderer_, &width, &height);
    } else {
        width = targets_.back().width;
        height = targets_.back().height;
        area = targets_.back().area;
    }
    targetWidth_ = width;
    targetHeight_ = height;
    left_ = area.minX();
    top_ = area.maxY();
    sx_ = area.size.width > 0 ? float(width) / area.size.width : 0.0f;
    sy_ = area.size.height > 0 ? float(height) / area.size.height : 0.0f;
}

void SdlRenderer::beginFrame(Color4 clear) {
    drawKeptBatches();
    if (targets_.empty()) {
        stats_ = {};
        lastTexture_ = nullptr;
        resampledAreas_.clear();
    }
    useMapping();
    setDrawColor(renderer_, clear, true);
    SDL_RenderClear(renderer_);
}

Rect SdlRenderer::visibleArea() const {
    if (!shortcuts_)
        return Renderer::visibleArea();
    return targets_.empty() ? Rect{{0, 0}, designSize_} : targets_.back().area;
}

const SdlRenderer::Texture* SdlRenderer::textureFor(const Image& image, bool whole) {
    const std::uint64_t key = image.identity.value();
    auto found = textures_.find(key);
    if (found != textures_.end() && found->second.revision == image.revision &&
        found->second.width == image.width && found->second.height == image.height &&
        !(whole && found->second.cropped())) {
        found->second.lastFrame = frame_;
        return &found->second;
    }
    const PixelBox held = image.stored();
    if (image.rgba.size() < size_t(held.width) * size_t(held.height) * 4 ||
        image.width > INT_MAX / 4) {
        logOnce("texture-pixels:" + image.name, "warning: picture \"%s\" has too few pixels",
                image.name.c_str());
        return nullptr;
    }
    const PixelBox part = storedPart(image, whole);
    if (found != textures_.end()) {
        Texture& old = found->second;
        // The draws gathered so far must still show the pixels they were given.
        drawKeptBatches();
        if (old.width == image.width && old.height == image.height && sameBox(old.crop, part)) {
            upload(old, image);
            old.revision = image.revision;
            old.lastFrame = frame_;
            return &old;
        }
        release(old);
        textures_.erase(found);
    }
    Texture entry;
    entry.width = image.width;
    entry.height = image.height;
    entry.crop = part;
    entry.image = image.identity.lifetime();
    entry.revision = image.revision;
    entry.lastFrame = frame_;
    const bool copy = &image == copyBeingDrawn_;
    if ((copy || !placeInAtlas(entry)) && !makeOwnTexture(entry, copy)) {
        logOnce("texture:" + image.name, "warning: no texture for picture \"%s\" (%s)",
                image.name.c_str(), SDL_GetError());
        return nullptr;
    }
    upload(entry, image);
    return &textures_.emplace(key, entry).first->second;
}

bool SdlRenderer::placeInAtlas(Texture& entry) {
    const int largest = software_ || !shortcuts_ ? kSoftwareAtlasLargest : kAtlasLargest;
    if (atlasSide_ == 0 || entry.crop.width > largest || entry.crop.height > largest)
        return false;
    const int w = entry.crop.width + 2 * kAtlasGutter, h = entry.crop.height + 2 * kAtlasGutter;
    auto place = [&](int id, AtlasPage& page) {
        Shelf* shelf = nullptr;
        for (Shelf& s : page.shelves)
            if (h <= s.height && s.height <= 2 * h && s.x + w <= atlasSide_) {
                shelf = &s;
                break;
            }
        if (!shelf) {
            if (page.nextY + h > atlasSide_)
                return false;
            page.shelves.push_back({page.nextY, h, 0});
            page.nextY += h;
            shelf = &page.shelves.back();
        }
        entry.texture = page.texture;
        entry.page = id;
        entry.x = shelf->x + kAtlasGutter;
        entry.y = shelf->y + kAtlasGutter;
        entry.border = kAtlasGutter;
        entry.textureWidth = entry.textureHeight = atlasSide_;
        shelf->x += w;
        ++page.live;
        return true;
    };
    for (auto& [id, page] : pages_)
        if (place(id, page))
            return true;
    AtlasPage page;
    page.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                     atlasSide_, atlasSide_);
    if (!page.texture)
        return false;
    if (!software_) {
        SDL_SetTextureScaleMode(page.texture, SDL_ScaleModeLinear);
        scaleModes_[page.texture] = SDL_ScaleModeLinear;
    }
    const int id = nextPage_++;
    return place(id, pages_.emplace(id, page).first->second);
}

bool SdlRenderer::makeOwnTexture(Texture& entry, bool inBgraOrder) {
    // On the software renderer a border keeps its triangles from reading past the pixels.
    entry.border = software_ ? 1 : 0;
    entry.x = entry.y = entry.border;
    entry.textureWidth = entry.crop.width + 2 * entry.border;
    entry.textureHeight = entry.crop.height + 2 * entry.border;
    entry.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                      entry.textureWidth, entry.textureHeight);
    if (!entry.texture)
        return false;
    // Mesa's software rasteriser fills upright quads of BGRA textures by rows, several times
    // faster than with its general shaders. Only the copies are kept that way: drawn texel for
    // pixel, they come out the same by rows. Rows filter a scaled picture's texels a level or
    // so differently from the general shaders, and which of the two fills a 64-pixel tile
    // depends on everything drawn in it.
    if (inBgraOrder &&
        plainQuads_.storeInBgraOrder(entry.texture, entry.textureWidth, entry.textureHeight))
        bgraCopies_.insert(entry.texture);
    // The software renderer samples the nearest texel: exact, repeatable pixels.
    if (!software_) {
        SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
        scaleModes_[entry.texture] = SDL_ScaleModeLinear;
    }
    return true;
}

// Writes the image's part the texture holds at its place, with its border of copied edge
// texels (texels the image does not store are transparent black).
void SdlRenderer::upload(const Texture& entry, const Image& image) {
    const PixelBox& part = entry.crop;
    const PixelBox held = image.stored();
    const int w = part.width, h = part.height, b = entry.border;
    if (b == 0 && part.x >= held.x && part.y >= held.y && part.x + w <= held.x + held.width &&
        part.y + h <= held.y + held.height) {
        const SDL_Rect place{entry.x, entry.y, w, h};
        SDL_UpdateTexture(entry.texture, &place, image.texel(part.x, part.y), held.width * 4);
        return;
    }
    const int bw = w + 2 * b, bh = h + 2 * b;
    padded_.assign(size_t(bw) * bh * 4, 0);
    const int from = std::max(part.x, held.x), to = std::min(part.x + w, held.x + held.width);
    for (int row = 0; row < bh; ++row) {
        const int y = part.y + std::clamp(row - b, 0, h - 1);
        std::uint8_t* line = &padded_[size_t(row) * bw * 4];
        if (y >= held.y && y < held.y + held.height && to > from)
            std::copy_n(image.texel(from, y), size_t(to - from) * 4,
                        line + size_t(b + from - part.x) * 4);
        for (int k = 0; k < b; ++k) {
            std::copy_n(line + size_t(b) * 4, 4, line + size_t(k) * 4);
            std::copy_n(line + size_t(b + w - 1) * 4, 4, line + size_t(b + w + k) * 4);
        }
    }
    const SDL_Rect place{entry.x - b, entry.y - b, bw, bh};
    SDL_UpdateTexture(entry.texture, &place, padded_.data(), bw * 4);
}

std::int64_t SdlRenderer::ownTextureBytes() const {
    std::int64_t bytes = 0;
    for (const auto& [key, entry] : textures_)
        if (entry.page < 0)
            bytes += std::int64_t(entry.textureWidth) * entry.textureHeight * 4;
    return bytes;
}

void SdlRenderer::release(const Texture& entry) {
    if (entry.page < 0) {
        scaleModes_.erase(entry.texture);
        bgraCopies_.erase(entry.texture);
        SDL_DestroyTexture(entry.texture);
    } else if (auto page = pages_.find(entry.page);
               page != pages_.end() && --page->second.live == 0) {
        scaleModes_.erase(page->second.texture);
        SDL_DestroyTexture(page->second.texture);
        pages_.erase(page);
    }
    lastTexture_ = nullptr;
}

SDL_BlendMode SdlRenderer::blendModeFor(BlendFunc blend) {
    const std::uint64_t key =
        (std::uint64_t(std::uint32_t(blend.source)) << 32) | std::uint32_t(blend.destination);
    if (const auto found = blendModes_.find(key); found != blendModes_.end())
        return found->second;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    if (!builtInMode(blend, mode)) {
        SDL_BlendFactor source, destination;
        bool supported =
            blendFactor(blend.source, source) && blendFactor(blend.destination, destination);
        if (supported) {
            mode = SDL_ComposeCustomBlendMode(source, destination, SDL_BLENDOPERATION_ADD, source,
                                              destination, SDL_BLENDOPERATION_ADD);
            supported = SDL_SetRenderDrawBlendMode(renderer_, mode) == 0;
        }
        if (!supported) {
            mode = blend.destination == kGlOne ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
            logOnce(format("blend:%d:%d", blend.source, blend.destination),
                    "warning: this renderer cannot blend 0x%04x/0x%04x; drawn as %s", blend.source,
                    blend.destination, mode == SDL_BLENDMODE_ADD ? "additive" : "alpha blended");
        }
    }
    blendModes_.emplace(key, mode);
    return mode;
}

// On the software renderer an upright, evenly coloured quad is drawn as a rectangle copy:
// much faster than two triangles, and exact. False when the quad is anything else. With
// `visible` (where transparent texels draw nothing), the copy leaves out the texels outside
// the picture's visible box along each axis drawn texel for pixel: the same pixels, faster.
bool SdlRenderer::copyUprightQuad(const Texture& entry, const Vertex* v, const int* indices,
                                  SDL_BlendMode mode, const Coverage* visible) {
    SDL_Texture* texture = entry.texture;
    for (int k = 1; k < 4; ++k)
        if (v[k].color != v[0].color)
            return false;
    const int* a = indices;
    const int* b = indices + 3;
    if (a[0] == a[1] || a[1] == a[2] || a[0] == a[2] || b[0] == b[1] || b[1] == b[2] ||
        b[0] == b[2])
        return false;
    int shared[2], sharedCount = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (a[i] == b[j] && sharedCount < 2)
                shared[sharedCount++] = a[i];
    if (sharedCount != 2)
        return false;
    float px[4], py[4];
    for (int k = 0; k < 4; ++k) {
        px[k] = (v[k].position.x - left_) * sx_;
        py[k] = (top_ - v[k].position.y) * sy_;
    }
    const float minX = *std::min_element(px, px + 4), maxX = *std::max_element(px, px + 4);
    const float minY = *std::min_element(py, py + 4), maxY = *std::max_element(py, py + 4);
    constexpr float eps = 1e-3f;
    if (maxX - minX < eps || maxY - minY < eps)
        return false;
    // Corner k: bit 0 = right, bit 1 = bottom. u must follow the column, v the row.
    int corner[4], seen = 0;
    float u[2] = {-1, -1}, vt[2] = {-1, -1};
    for (int k = 0; k < 4; ++k) {
        const bool left = std::fabs(px[k] - minX) < eps, right = std::fabs(px[k] - maxX) < eps;
        const bool up = std::fabs(py[k] - minY) < eps, down = std::fabs(py[k] - maxY) < eps;
        if ((!left && !right) || (!up && !down))
            return false;
        corner[k] = (right ? 1 : 0) | (down ? 2 : 0);
        seen |= 1 << corner[k];
        const int column = corner[k] & 1, line = corner[k] >> 1;
        if (u[column] < 0)
            u[column] = v[k].texCoord.x;
        else if (std::fabs(u[column] - v[k].texCoord.x) > 1e-6f)
            return false;
        if (vt[line] < 0)
            vt[line] = v[k].texCoord.y;
        else if (std::fabs(vt[line] - v[k].texCoord.y) > 1e-6f)
            return false;
    }
    if (seen != 15 || (corner[shared[0]] ^ corner[shared[1]]) != 3)
        return false;
    for (float t : {u[0], u[1], vt[0], vt[1]})
        if (t < 0 || t > 1)
            return false;
    int left = int(std::lround(std::min(u[0], u[1]) * entry.width));
    int right = int(std::lround(std::max(u[0], u[1]) * entry.width));
    int top = int(std::lround(std::min(vt[0], vt[1]) * entry.height));
    int bottom = int(std::lround(std::max(vt[0], vt[1]) * entry.height));
    const PixelBox& part = entry.crop;
    if (right <= left || bottom <= top || left < part.x || top < part.y ||
        right > part.x + part.width || bottom > part.y + part.height)
        return false;
    // The software renderer cuts the rectangle to whole pixels by truncating its corner and
    // size apart, which can shift a shrunk picture by a pixel; give it the pixels whose
    // centres lie inside, as the triangles would cover them (left and bottom edges in; the
    // rows here count down from the top).
    float toLeft = std::ceil(minX - 0.5f), toRight = std::ceil(maxX - 0.5f);
    float toTop = std::floor(minY - 0.5f) + 1, toBottom = std::floor(maxY - 0.5f) + 1;
    if (toRight <= toLeft || toBottom <= toTop)
        return false;
    const bool mirrored = u[0] > u[1], upsideDown = vt[0] > vt[1];
    if (visible) {
        // Along an axis drawn texel for pixel, cutting texels off cuts the same pixels off
        // the rectangle and leaves the rest as they were (a scaled axis would map anew).
        const PixelBox& box = visible->visible;
        const auto cut = [](int& low, int& high, float& toLow, float& toHigh, int keepLow,
                            int keepHigh, bool reversed) {
            if (toHigh - toLow != float(high - low))
                return true;
            keepLow = std::max(low, keepLow);
            keepHigh = std::min(high, keepHigh);
            if (keepHigh <= keepLow)
                return false;
            toLow += float(reversed ? high - keepHigh : keepLow - low);
            toHigh = toLow + float(keepHigh - keepLow);
            low = keepLow;
            high = keepHigh;
            return true;
        };
        // A scaled copy reaching past the target is scaled into a picture of its own first,
        // which rounds its blend otherwise: the cut copy must go the same way.
        const auto pastTarget = [&] {
            return toLeft < 0 || toTop < 0 || toRight > float(targetWidth_) ||
                   toBottom > float(targetHeight_);
        };
        const bool scaled =
            toRight - toLeft != float(right - left) || toBottom - toTop != float(bottom - top);
        const bool wasPast = pastTarget();
        const int whole[4] = {left, right, top, bottom};
        const float wholeTo[4] = {toLeft, toRight, toTop, toBottom};
        if (!cut(left, right, toLeft, toRight, box.x, box.x + box.width, mirrored) ||
            !cut(top, bottom, toTop, toBottom, box.y, box.y + box.height, upsideDown))
            return true; // only transparent texels: nothing changes
        if (scaled && pastTarget() != wasPast) {
            left = whole[0], right = whole[1], top = whole[2], bottom = whole[3];
            toLeft = wholeTo[0], toRight = wholeTo[1], toTop = wholeTo[2], toBottom = wholeTo[3];
        }
    }
    const SDL_Rect from{entry.x + left - part.x, entry.y + top - part.y, right - left,
                        bottom - top};
    const SDL_FRect to{toLeft, toTop, toRight - toLeft, toBottom - toTop};
    const int flip = (mirrored ? SDL_FLIP_HORIZONTAL : 0) | (upsideDown ? SDL_FLIP_VERTICAL : 0);
    flush();
    const Color4 c = v[0].color;
    SDL_SetTextureBlendMode(texture, mode);
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    if (flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(renderer_, texture, &from, &to);
    else
        SDL_RenderCopyExF(renderer_, texture, &from, &to, 0, nullptr, SDL_RendererFlip(flip));
    // The copy took the colour when it was queued; triangles use their vertex colours.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    countQuadDrawn(texture);
    return true;
}

void SdlRenderer::drawTriangles(const Image* image, const Vertex* vertices, std::size_t vertexCount,
                                const int* indices, std::size_t indexCount, BlendFunc blend) {
    if (!vertices || vertexCount == 0 || vertexCount > size_t(INT_MAX / 2))
        return;
    if (!targets_.empty() && !targets_.back().texture)
        return;
    const std::size_t count = (indices ? indexCount : vertexCount) / 3 * 3;
    if (count == 0)
        return;
    if (indices)
        for (std::size_t n = 0; n < count; ++n)
            if (indices[n] < 0 || size_t(indices[n]) >= vertexCount) {
                logOnce("renderer:index", "warning: a draw with a vertex index out of range "
                                          "was skipped");
                return;
            }
    // A picture of one colour is drawn as an untextured fill of that colour times the vertex
    // colours, where each product is a whole level: the very pixels filtering it inside the
    // picture would give.
    const Coverage* measured =
        image && !image->empty() && shortcuts_ && !software_ ? image->measuredCoverage() : nullptr;
    const bool fill =
        measured && measured->uniform &&
        std::all_of(vertices, vertices + vertexCount, [&](const Vertex& v) {
            const std::uint8_t tint[4] = {v.color.r, v.color.g, v.color.b, v.color.a};
            if (v.texCoord.x < 0 || v.texCoord.x > 1 || v.texCoord.y < 0 || v.texCoord.y > 1)
                return false;
            for (int k = 0; k < 4; ++k)
                if ((*measured->uniform)[k] * tint[k] % 255 != 0)
                    return false;
            return true;
        });
    const Texture* entry = nullptr;
    if (image && !image->empty() && !fill) {
        const bool clearDrawsNothing = alphaZeroDrawsNothing(blend);
        const Coverage* coverage = image->measuredCoverage();
        if (shortcuts_ && clearDrawsNothing && coverage && coverage->visible.empty())
            return; // every texel transparent: no pixel changes
        // Transparent texels matter to other blends: those draw from the whole picture.
        entry = textureFor(*image, (software_ && !mostlyBareCanvas(*image)) || !shortcuts_ ||
                                       !clearDrawsNothing);
        if (entry && entry->cropped() && !withinStoredPart(*entry, vertices, vertexCount)) {
            // A bare canvas's triangles are cut to its drawn part rather than upload the
            // whole (a skeleton's atlas page: 64 MB): outside it every texel is clear.
            if (software_ && shortcuts_ && clearDrawsNothing && mostlyBareCanvas(*image)) {
                std::vector<Vertex> cut =
                    trianglesWithin(entry->crop, *image, vertices, indices, count);
                if (!cut.empty())
                    drawTriangles(image, cut.data(), cut.size(), nullptr, 0, blend);
                return;
            }
            entry = textureFor(*image, true);
        }
        if (!entry)
            return;
    }
    SDL_Texture* texture = entry ? entry->texture : nullptr;
    SDL_BlendMode mode = blendModeFor(blend);
    const Coverage* coverage = (entry || fill) && shortcuts_ ? image->measuredCoverage() : nullptr;
    if (blend == BlendFunc{} && coverage && coverage->opaque &&
        std::all_of(vertices, vertices + vertexCount,
                    [](const Vertex& v) { return v.color.a == 255; }))
        mode = SDL_BLENDMODE_NONE; // an opaque texel over anything is itself
    if (software_ && texture && indices && vertexCount == 4 && count == 6 &&
        copyUprightQuad(*entry, vertices, indices, mode,
                        alphaZeroDrawsNothing(blend) ? coverage : nullptr))
        return;
    // The image's part of its texture (an atlas page, or one with a border).
    float su = 1, sv = 1, ou = 0, ov = 0;
    if (entry) {
        su = float(entry->width) / float(entry->textureWidth);
        sv = float(entry->height) / float(entry->textureHeight);
        ou = float(entry->x - entry->crop.x) / float(entry->textureWidth);
        ov = float(entry->y - entry->crop.y) / float(entry->textureHeight);
    }
    converted_.clear();
    for (std::size_t n = 0; n < vertexCount; ++n) {
        const Vertex& v = vertices[n];
        SDL_Color color{v.color.r, v.color.g, v.color.b, v.color.a};
        if (fill) {
            const auto& texel = *coverage->uniform;
            color = {Uint8(texel[0] * color.r / 255), Uint8(texel[1] * color.g / 255),
                     Uint8(texel[2] * color.b / 255), Uint8(texel[3] * color.a / 255)};
        }
        converted_.push_back({{(v.position.x - left_) * sx_, (top_ - v.position.y) * sy_},
                              color,
                              {ou + v.texCoord.x * su, ov + v.texCoord.y * sv}});
    }
    const SDL_ScaleMode scale =
        texture && !software_ && shortcuts_ &&
                texelForPixel(converted_.data(), vertexCount, float(entry->textureWidth),
                              float(entry->textureHeight))
            ? SDL_ScaleModeNearest
            : SDL_ScaleModeLinear;
    // Pictures from files alone: those made in memory may change, and the copies are such.
    if (resampling_ && keepsBatches() && targets_.empty() && texture && !image->name.empty() &&
        scale == SDL_ScaleModeLinear && vertexCount % 4 == 0 && count == vertexCount / 4 * 6 &&
        standardQuads(indices, count) &&
        std::all_of(vertices, vertices + vertexCount,
                    [&](const Vertex& v) { return v.color == vertices[0].color; })) {
        std::vector<PixelBox>& boxes = resampleBoxes_;
        PixelBox all;
        if (const Image* copy = resampledFor(*image, vertices, vertexCount / 4, boxes, all)) {
            // Each quad as the whole pixels it covers, from its texels in the copy (drawn
            // nameless, so it is not resampled again).
            std::vector<Vertex>& quads = resampleQuads_;
            std::vector<int>& corners = resampleCorners_;
            quads.clear();
            corners.clear();
            const Color4 c = vertices[0].color;
            for (const PixelBox& box : boxes) {
                const float l = float(box.x) / sx_ + left_;
                const float r = float(box.x + box.width) / sx_ + left_;
                const float t = top_ - float(box.y) / sy_;
                const float b = top_ - float(box.y + box.height) / sy_;
                const float u0 = float(box.x - all.x) / float(all.width);
                const float u1 = float(box.x + box.width - all.x) / float(all.width);
                const float v0 = float(box.y - all.y) / float(all.height);
                const float v1 = float(box.y + box.height - all.y) / float(all.height);
                const int first = int(quads.size());
                quads.insert(quads.end(), {{{l, t}, c, {u0, v0}},
                                           {{r, t}, c, {u1, v0}},
                                           {{r, b}, c, {u1, v1}},
                                           {{l, b}, c, {u0, v1}}});
                for (const int corner : kQuadCorners)
                    corners.push_back(first + corner);
            }
            copyBeingDrawn_ = copy;
            if (!quads.empty())
                drawTriangles(copy, quads.data(), quads.size(), corners.data(), corners.size(),
                              blend);
            copyBeingDrawn_ = nullptr;
            return;
        }
    }
    if (software_ && texture && coverage && alphaZeroDrawsNothing(blend) && vertexCount == 4 &&
        count == 6 && drawTurnedInStrips(*image, *coverage, texture, mode, vertices, indices))
        return;
    if (!batchOpen_ || texture != batch_.texture || mode != batch_.blend || scale != batch_.scale ||
        batch_.vertices.size() + vertexCount > size_t(INT_MAX / 2)) {
        flush();
        batchOpen_ = true;
        batch_.texture = texture;
        batch_.blend = mode;
        batch_.scale = scale;
    }
    const int base = static_cast<int>(batch_.vertices.size());
    batch_.vertices.insert(batch_.vertices.end(), converted_.begin(), converted_.end());
    const std::size_t firstIndex = batch_.indices.size();
    for (std::size_t n = 0; n < count; ++n)
        batch_.indices.push_back(base + (indices ? indices[n] : static_cast<int>(n)));
    if (keepsBatches())
        noteSegments(entry || fill ? image : nullptr, vertices, vertexCount, indices, count, base,
                     int(firstIndex), blend);
    if (software_ && texture)
        unsquareTurnedPictures(&batch_.vertices[0], &batch_.indices[firstIndex], count);
}

namespace {

// The columns (left, right) of the convex polygon `corners` between the rows y0 and y1;
// left > right when it lies elsewhere.
std::pair<float, float> columnsBetween(const SDL_FPoint* corners, int count, float y0, float y1) {
    float left = INFINITY, right = -INFINITY;
    for (int k = 0; k < count; ++k) {
        const SDL_FPoint a = corners[k], b = corners[(k + 1) % count];
        if (a.y >= y0 && a.y <= y1) {
            left = std::min(left, a.x);
            right = std::max(right, a.x);
        }
        for (const float line : {y0, y1})
            if ((a.y - line) * (b.y - line) < 0) {
                const float x = a.x + (b.x - a.x) * (line - a.y) / (b.y - a.y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    }
    return {left, right};
}

} // namespace

// SDL's software renderer works on every pixel inside a triangle, transparent texels too. A
// turned picture is drawn a band of rows at a time instead, each clipped to the columns where
// the picture's visible bands can land in those rows: a clip changes no pixel inside it, and
// the bands of rows do not overlap, so every other pixel comes out as before. False for an
// upright quad (SDL copies those as rectangles, which a clip would scale anew).
bool SdlRenderer::drawTurnedInStrips(const Image& image, const Coverage& coverage,
                                     SDL_Texture* texture, SDL_BlendMode mode, const Vertex* v,
                                     const int* indices) {
    constexpr int kStripRows = 16;
    SDL_Vertex corners[4];
    SDL_FPoint at[4], texel[4];
    for (int k = 0; k < 4; ++k) {
        corners[k] = converted_[std::size_t(k)];
        at[k] = corners[k].position;
        texel[k] = {v[k].texCoord.x * image.width, v[k].texCoord.y * image.height};
    }
    const float minX = std::min({at[0].x, at[1].x, at[2].x, at[3].x});
    const float maxX = std::max({at[0].x, at[1].x, at[2].x, at[3].x});
    const float minY = std::min({at[0].y, at[1].y, at[2].y, at[3].y});
    const float maxY = std::max({at[0].y, at[1].y, at[2].y, at[3].y});
    constexpr float eps = 1e-3f;
    if (std::all_of(at, at + 4, [&](const SDL_FPoint& p) {
            return (std::fabs(p.x - minX) < eps || std::fabs(p.x - maxX) < eps) &&
                   (std::fabs(p.y - minY) < eps || std::fabs(p.y - maxY) < eps);
        }))
        return false;
    // Position as a function of the texel, from three corners; the fourth must agree.
    const float du1 = texel[1].x - texel[0].x, dv1 = texel[1].y - texel[0].y;
    const float du2 = texel[2].x - texel[0].x, dv2 = texel[2].y - texel[0].y;
    const float det = du1 * dv2 - du2 * dv1;
    if (std::fabs(det) < 1e-6f)
        return false;
    const float ex1 = at[1].x - at[0].x, ey1 = at[1].y - at[0].y;
    const float ex2 = at[2].x - at[0].x, ey2 = at[2].y - at[0].y;
    const float xu = (ex1 * dv2 - ex2 * dv1) / det, xv = (ex2 * du1 - ex1 * du2) / det;
    const float yu = (ey1 * dv2 - ey2 * dv1) / det, yv = (ey2 * du1 - ey1 * du2) / det;
    const auto place = [&](float u, float t) {
        return SDL_FPoint{at[0].x + xu * (u - texel[0].x) + xv * (t - texel[0].y),
                          at[0].y + yu * (u - texel[0].x) + yv * (t - texel[0].y)};
    };
    const SDL_FPoint fourth = place(texel[3].x, texel[3].y);
    if (std::fabs(fourth.x - at[3].x) > 0.01f || std::fabs(fourth.y - at[3].y) > 0.01f)
        return false;
    // Where the visible texels land: each band's columns (or the visible box), a texel wider
    // all round for the renderer's rounding.
    std::vector<std::array<SDL_FPoint, 4>> shapes;
    const auto addShape = [&](float left, float top, float right, float bottom) {
        shapes.push_back({place(left - 1, top - 1), place(right + 1, top - 1),
                          place(right + 1, bottom + 1), place(left - 1, bottom + 1)});
    };
    if (coverage.bands.empty()) {
        const PixelBox& box = coverage.visible;
        addShape(float(box.x), float(box.y), float(box.x + box.width), float(box.y + box.height));
    }
    for (std::size_t n = 0; n < coverage.bands.size(); ++n)
        if (coverage.bands[n].last > coverage.bands[n].first) {
            const int top = int(n) * Coverage::kBandRows;
            addShape(float(coverage.bands[n].first), float(top), float(coverage.bands[n].last),
                     float(std::min(top + Coverage::kBandRows, image.height)));
        }
    unsquareTurnedPictures(corners, indices, 6);
    flush();
    SDL_SetTextureBlendMode(texture, mode);
    for (int row = int(std::floor(minY)); row < int(std::ceil(maxY)); row += kStripRows) {
        const float y0 = float(row), y1 = float(row + kStripRows);
        float left = INFINITY, right = -INFINITY;
        for (const auto& shape : shapes) {
            const auto [l, r] = columnsBetween(shape.data(), 4, y0, y1);
            left = std::min(left, l);
            right = std::max(right, r);
        }
        if (left > right)
            continue;
        const int from = int(std::floor(std::max(left, minX))) - 1;
        const int to = int(std::ceil(std::min(right, maxX))) + 1;
        const SDL_Rect strip{from, row, to - from, kStripRows};
        SDL_RenderSetClipRect(renderer_, &strip);
        SDL_RenderGeometry(renderer_, texture, corners, 4, indices, 6);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    countQuadDrawn(texture);
    return true;
}

void SdlRenderer::countQuadDrawn(SDL_Texture* texture) {
    ++stats_.draws;
    ++stats_.quads;
    if (texture != lastTexture_)
        ++stats_.textureSwitches;
    lastTexture_ = texture;
}

// SDL's software renderer draws two triangles that make an upright rectangle as one
// rectangle copy, and takes a picture turned by a quarter for a mirrored one. Such
// triangles get one corner moved by a 512th of a pixel, so they are drawn as triangles.
void SdlRenderer::unsquareTurnedPictures(SDL_Vertex* vertices, const int* indices,
                                         std::size_t count) {
    for (std::size_t n = 0; n + 2 < count; n += 3) {
        SDL_Vertex& a = vertices[indices[n]];
        const SDL_Vertex& b = vertices[indices[n + 1]];
        const SDL_Vertex& c = vertices[indices[n + 2]];
        const float ex1 = b.position.x - a.position.x, ey1 = b.position.y - a.position.y;
        const float ex2 = c.position.x - a.position.x, ey2 = c.position.y - a.position.y;
        const float det = ex1 * ey2 - ex2 * ey1;
        if (std::fabs(det) < 1e-6f)
            continue;
        const float du1 = b.tex_coord.x - a.tex_coord.x, dv1 = b.tex_coord.y - a.tex_coord.y;
        const float du2 = c.tex_coord.x - a.tex_coord.x, dv2 = c.tex_coord.y - a.tex_coord.y;
        // The texture's change per pixel along x and y.
        const float dudx = (du1 * ey2 - du2 * ey1) / det, dudy = (du2 * ex1 - du1 * ex2) / det;
        const float dvdx = (dv1 * ey2 - dv2 * ey1) / det, dvdy = (dv2 * ex1 - dv1 * ex2) / det;
        const float turned = std::fabs(dudy) + std::fabs(dvdx);
        if (turned > 0 && std::fabs(dudx) + std::fabs(dvdy) < turned * 1e-4f)
            a.position.x += 1.0f / 512.0f;
    }
}

void SdlRenderer::flush() {
    if (batchOpen_ && !batch_.indices.empty()) {
        if (keepsBatches())
            kept_.push_back(std::move(batch_));
        else
            submit(batch_);
    }
    // Drawn at once, the batch keeps its room for the next one.
    batchOpen_ = false;
    batch_.texture = nullptr;
    batch_.vertices.clear();
    batch_.indices.clear();
    batch_.segments.clear();
}

void SdlRenderer::submit(const Batch& batch) {
    if (batch.indices.empty())
        return;
    if (batch.texture) {
        SDL_SetTextureBlendMode(batch.texture, batch.blend);
        if (!software_)
            useScaleMode(batch.texture, batch.scale);
    } else
        SDL_SetRenderDrawBlendMode(renderer_, batch.blend);
    // A copy in BGRA order drawn untinted skips SDL's shader, whose multiply by the vertex
    // colour costs Mesa's rows about half as much again as the texels alone.
    const bool plain =
        bgraCopies_.count(batch.texture) &&
        (batch.blend == SDL_BLENDMODE_BLEND || batch.blend == SDL_BLENDMODE_NONE) &&
        std::all_of(batch.vertices.begin(), batch.vertices.end(), [](const SDL_Vertex& v) {
            return v.color.r == 255 && v.color.g == 255 && v.color.b == 255 && v.color.a == 255;
        });
    if (!plain ||
        !plainQuads_.draw(batch.texture, batch.blend == SDL_BLENDMODE_BLEND, batch.vertices.data(),
                          batch.indices.data(), static_cast<int>(batch.indices.size() / 3)))
        SDL_RenderGeometry(renderer_, batch.texture, batch.vertices.data(),
                           static_cast<int>(batch.vertices.size()), batch.indices.data(),
                           static_cast<int>(batch.indices.size()));
    ++stats_.draws;
    if (batch.texture && batch.texture != lastTexture_)
        ++stats_.textureSwitches;
    if (batch.texture)
        lastTexture_ = batch.texture;
    stats_.quads += static_cast<int>(batch.indices.size() / 3 + 1) / 2;
}

void SdlRenderer::drawKeptBatches() {
    flush();
    if (kept_.empty())
        return;
    leaveOutHidden();
    for (const Batch& batch : kept_)
        submit(batch);
    kept_.clear();
}

// From the last quad back: each upright quad loses what the quads after it hide.
void SdlRenderer::leaveOutHidden() {
    std::vector<SDL_Rect> covers;
    std::vector<SDL_Vertex> parts;
    for (auto batch = kept_.rbegin(); batch != kept_.rend(); ++batch) {
        bool changed = false;
        std::vector<std::vector<SDL_Vertex>> cut(batch->segments.size());
        std::vector<bool> wasCut(batch->segments.size(), false);
        for (std::size_t n = batch->segments.size(); n-- > 0;) {
            const Segment& segment = batch->segments[n];
            if (segment.cuttable && !covers.empty())
                if (const auto quad = uprightQuad(&batch->vertices[segment.firstVertex]);
                    quad && cutQuad(*quad, covers, parts)) {
                    cut[n] = parts;
                    wasCut[n] = changed = true;
                }
            covers.insert(covers.end(), segment.covers.begin(), segment.covers.end());
        }
        if (!changed)
            continue;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        for (std::size_t n = 0; n < batch->segments.size(); ++n) {
            const Segment& segment = batch->segments[n];
            const int base = static_cast<int>(vertices.size());
            if (wasCut[n]) {
                vertices.insert(vertices.end(), cut[n].begin(), cut[n].end());
                for (int first = 0; first < int(cut[n].size()); first += 4)
                    for (int corner : {0, 1, 2, 0, 2, 3})
                        indices.push_back(base + first + corner);
                continue;
            }
            vertices.insert(vertices.end(), batch->vertices.begin() + segment.firstVertex,
                            batch->vertices.begin() + segment.firstVertex + segment.vertexCount);
            for (int k = 0; k < segment.indexCount; ++k)
                indices.push_back(base + batch->indices[segment.firstIndex + k] -
                                  segment.firstVertex);
        }
        batch->vertices.swap(vertices);
        batch->indices.swap(indices);
    }
}

// Splits a draw gathered into the batch into its quads (drawn the way pictures are: four
// corners, indices 0 1 2 0 2 3 each), noting which may be cut and what each hides.
void SdlRenderer::noteSegments(const Image* image, const Vertex* vertices, std::size_t vertexCount,
                               const int* indices, std::size_t count, int base, int firstIndex,
                               BlendFunc blend) {
    const bool quads =
        vertexCount % 4 == 0 && count == vertexCount / 4 * 6 && standardQuads(indices, count);
    if (!quads) {
        batch_.segments.push_back({base, int(vertexCount), firstIndex, int(count), false, {}});
        return;
    }
    const Coverage* coverage = image ? image->measuredCoverage() : nullptr;
    // Over what an opaque texel at full opacity leaves nothing of what lay below.
    const bool overwrites = blend == BlendFunc{} ||
                            blend == BlendFunc{kGlOne, kGlOneMinusSrcAlpha} ||
                            blend == BlendFunc{kGlOne, kGlZero};
    for (std::size_t first = 0; first < vertexCount; first += 4) {
        Segment segment{base + int(first), 4, firstIndex + int(first / 4 * 6), 6, false, {}};
        // The quad with the picture's own coordinates, which follow the texture's.
        const SDL_Vertex* corners = &batch_.vertices[std::size_t(segment.firstVertex)];
        SDL_Vertex own[4];
        for (int k = 0; k < 4; ++k)
            own[k] = {corners[k].position,
                      corners[k].color,
                      {vertices[first + k].texCoord.x, vertices[first + k].texCoord.y}};
        const auto quad = uprightQuad(own);
        segment.cuttable = quad.has_value();
        if (quad && overwrites && coverage && !coverage->opaqueBoxes.empty() &&
            corners[0].color.a == 255)
            addCovers(*quad, image->width, image->height, coverage->opaqueBoxes, segment.covers);
        batch_.segments.push_back(std::move(segment));
    }
}

// SDL sets a texture's filter at once, not in draw order: draws queued before must go first.
void SdlRenderer::useScaleMode(SDL_Texture* texture, SDL_ScaleMode mode) {
    auto known = scaleModes_.find(texture);
    if (known != scaleModes_.end() && known->second == mode)
        return;
    SDL_RenderFlush(renderer_);
    SDL_SetTextureScaleMode(texture, mode);
    scaleModes_[texture] = mode;
}

bool SdlRenderer::withinStoredPart(const Texture& entry, const Vertex* vertices,
                                   std::size_t count) const {
    constexpr float eps = 1e-3f;
    const PixelBox& part = entry.crop;
    for (std::size_t n = 0; n < count; ++n) {
        const float x = vertices[n].texCoord.x * entry.width;
        const float y = vertices[n].texCoord.y * entry.height;
        if (x < part.x - eps || x > part.x + part.width + eps || y < part.y - eps ||
            y > part.y + part.height + eps)
            return false;
    }
    return true;
}

void SdlRenderer::fillScreen(Color4 color) {
    drawKeptBatches();
    if (!targets_.empty() && !targets_.back().texture)
        return;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    setDrawColor(renderer_, color, false);
    const SDL_FRect area{-left_ * sx_, (top_ - designSize_.height) * sy_, designSize_.width * sx_,
                         designSize_.height * sy_};
    SDL_RenderFillRectF(renderer_, &area);
    ++stats_.draws;
}

void SdlRenderer::endFrame() {
    drawKeptBatches();
    SDL_RenderFlush(renderer_);
    if (!targets_.empty())
        return;
    ++frame_;
    dropUnusedTextures(frame_ % 60 == 0);
    if (frame_ % 60 == 0)
        dropUnusedResamples();
}

// The copy of the picture filtered for the pixels that `quads` upright quads (their corners in
// converted_; the visible parts of one picture, so one mapping from pixels to texels) cover,
// once it is made: `all` is the box of pixels it holds, `boxes` each quad's whole pixels on
// the frame. A placement that stays put starts one on a worker.
const Image* SdlRenderer::resampledFor(const Image& image, const Vertex* vertices,
                                       std::size_t quads, std::vector<PixelBox>& boxes,
                                       PixelBox& all) {
    boxes.clear();
    // Texture coordinates as the first quad's mapping puts them.
    std::optional<UprightQuad> mapping;
    const auto u = [&](float x) {
        return mapping->u0 +
               (x - mapping->x0) / (mapping->x1 - mapping->x0) * (mapping->u1 - mapping->u0);
    };
    const auto v = [&](float y) {
        return mapping->v0 +
               (y - mapping->y0) / (mapping->y1 - mapping->y0) * (mapping->v1 - mapping->v0);
    };
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (std::size_t q = 0; q < quads; ++q) {
        SDL_Vertex own[4];
        for (std::size_t k = 0; k < 4; ++k)
            own[k] = {converted_[q * 4 + k].position,
                      converted_[q * 4 + k].color,
                      {vertices[q * 4 + k].texCoord.x, vertices[q * 4 + k].texCoord.y}};
        const auto quad = uprightQuad(own);
        if (!quad)
            return nullptr;
        if (!mapping)
            mapping = quad;
        constexpr float eps = 1e-5f;
        if (std::fabs(u(quad->x0) - quad->u0) > eps || std::fabs(u(quad->x1) - quad->u1) > eps ||
            std::fabs(v(quad->y0) - quad->v0) > eps || std::fabs(v(quad->y1) - quad->v1) > eps)
            return nullptr;
        // The pixels whose centres the quad covers, on the frame.
        const PixelBox box = {
            std::max(0, int(std::ceil(quad->x0 - 0.5f))),
            std::max(0, int(std::ceil(quad->y0 - 0.5f))),
            std::min(targetWidth_, int(std::ceil(quad->x1 - 0.5f))),
            std::min(targetHeight_, int(std::ceil(quad->y1 - 0.5f))),
        };
        if (box.width <= box.x || box.height <= box.y)
            continue;
        boxes.push_back({box.x, box.y, box.width - box.x, box.height - box.y});
        left = std::min(left, box.x);
        top = std::min(top, box.y);
        right = std::max(right, box.width);
        bottom = std::max(bottom, box.height);
    }
    if (boxes.empty() || std::int64_t(right - left) * (bottom - top) < kResampleLeastPixels)
        return nullptr;
    all = {left, top, right - left, bottom - top};
    // The placement: the picture, the pixels and the texture coordinates at their corners.
    const auto at = [](float x, double unit) { return std::int64_t(std::llround(x * unit)); };
    const std::array<std::int64_t, 11> key{std::int64_t(image.identity.value()),
                                           std::int64_t(image.revision),
                                           left,
                                           top,
                                           right,
                                           bottom,
                                           at(u(float(left)), 1 << 24),
                                           at(v(float(top)), 1 << 24),
                                           at(u(float(right)), 1 << 24),
                                           at(v(float(bottom)), 1 << 24),
                                           (std::int64_t(targetWidth_) << 32) | targetHeight_};
    const auto [found, fresh] = resampled_.try_emplace(key);
    Resampled& slot = found->second;
    slot.steadyFrames =
        !fresh && slot.lastFrame + kResampleGapFrames >= frame_ ? slot.steadyFrames + 1 : 0;
    slot.lastFrame = frame_;
    if (!slot.image && slot.making.valid() &&
        slot.making.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        slot.image = slot.making.get();
    if (slot.image) {
        resampledAreas_.insert(resampledAreas_.end(), boxes.begin(), boxes.end());
        return slot.image.get();
    }
    if (slot.steadyFrames >= kResampleSteadyFrames && !slot.making.valid()) {
        auto make = [source =
                         resampleSourceOf(image, *mapping, all.x, all.y, all.width, all.height),
                     placed = *mapping, all] {
            return resampleForPixels(source, placed, all.x, all.y, all.width, all.height);
        };
        if constexpr (kHaveThreads) {
            slot.making = std::async(std::launch::async, [make = std::move(make)] {
                yieldToTheMainThread();
                return make();
            });
        } else {
            // No thread to make it on (the web page): made now, drawn from the next frame on,
            // as a quick thread's would be. An async launch there waits for ever.
            std::promise<std::shared_ptr<Image>> made;
            made.set_value(make());
            slot.making = made.get_future();
        }
    }
    return nullptr;
}

void SdlRenderer::finishResampling() {
    for (auto& [key, slot] : resampled_)
        if (slot.making.valid())
            slot.making.wait();
}

// Copies not drawn for a while go (one still being made waits until it is done).
void SdlRenderer::dropUnusedResamples() {
    for (auto slot = resampled_.begin(); slot != resampled_.end();) {
        const bool busy =
            slot->second.making.valid() &&
            slot->second.making.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
        if (!busy && slot->second.lastFrame + kTextureIdleFrames < frame_)
            slot = resampled_.erase(slot);
        else
            ++slot;
    }
}

void SdlRenderer::dropUnusedTextures(bool idleToo) {
    for (auto entry = textures_.begin(); entry != textures_.end();) {
        if (entry->second.image.expired() ||
            (idleToo && entry->second.lastFrame + kTextureIdleFrames < frame_)) {
            release(entry->second);
            entry = textures_.erase(entry);
        } else {
            ++entry;
        }
    }
    lastTexture_ = nullptr;
}

void SdlRenderer::beginTarget(int pixelWidth, int pixelHeight, Rect designArea) {
    drawKeptBatches();
    Target target;
    target.width = std::clamp(pixelWidth, 1, kLargestTarget);
    target.height = std::clamp(pixelHeight, 1, kLargestTarget);
    target.area = designArea;
    target.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                       target.width, target.height);
    if (!target.texture || SDL_SetRenderTarget(renderer_, target.texture) != 0) {
        logOnce("renderer:target", "warning: no off-screen target of %d x %d (%s)", target.width,
                target.height, SDL_GetError());
        if (target.texture)
            SDL_DestroyTexture(target.texture);
        target.texture = nullptr;
    }
    targets_.push_back(target);
    if (target.texture) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
    }
    useMapping();
}

std::shared_ptr<Image> SdlRenderer::endTarget() {
    drawKeptBatches();
    if (targets_.empty()) {
        logOnce("renderer:endTarget", "warning: endTarget() without beginTarget()");
        return std::make_shared<Image>();
    }
    const Target target = targets_.back();
    std::shared_ptr<Image> pixels = target.texture ? readPixels(target.width, target.height, false)
                                                   : blankImage(target.width, target.height);
    targets_.pop_back();
    // Back to the target below, or the main frame (first one still standing below it).
    auto below = std::find_if(targets_.rbegin(), targets_.rend(),
                              [](const Target& t) { return t.texture != nullptr; });
    SDL_SetRenderTarget(renderer_, below == targets_.rend() ? nullptr : below->texture);
    if (target.texture)
        SDL_DestroyTexture(target.texture);
    useMapping();
    return pixels;
}

std::shared_ptr<Image> SdlRenderer::readFrame() {
    drawKeptBatches();
    const bool redirected = !targets_.empty() && targets_.back().texture;
    if (redirected)
        SDL_SetRenderTarget(renderer_, nullptr);
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    std::shared_ptr<Image> frame = readPixels(width, height, true);
    if (redirected)
        SDL_SetRenderTarget(renderer_, targets_.back().texture);
    return frame;
}

std::shared_ptr<Image> SdlRenderer::readPixels(int width, int height, bool opaque) {
    if (width <= 0 || height <= 0)
        return std::make_shared<Image>();
    std::shared_ptr<Image> image = blankImage(width, height);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image->rgba.data(),
                             width * 4) != 0) {
        logOnce("renderer:read", "warning: the frame could not be read back (%s)", SDL_GetError());
        return image;
    }
    // Blending over a clear target leaves premultiplied colour; hand back straight alpha.
    if (opaque)
        for (size_t at = 3; at < image->rgba.size(); at += 4)
            image->rgba[at] = 255;
    else
        unpremultiplyAlpha(*image);
    return image;
}

std::unique_ptr<Renderer> createSoftwareRenderer(int pixelWidth, int pixelHeight, Size designSize) {
    if (pixelWidth <= 0 || pixelHeight <= 0 || pixelWidth > kLargestTarget ||
        pixelHeight > kLargestTarget) {
        log("warning: no software frame of %d x %d pixels", pixelWidth, pixelHeight);
        return nullptr;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, pixelWidth, pixelHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        log("warning: no software renderer (%s)", SDL_GetError());
        if (surface)
            SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::make_unique<SdlRenderer>(renderer, surface, designSize);
}

} // namespace engine
