// Pictures as SDL geometry. Vertex colours carry tint and opacity; our blend functions map
// to SDL's built-in modes where one matches, else to a composed mode where the renderer has
// them (the software renderer has none, so those draw with the nearest built-in mode).
#include "SdlRenderer.h"

#include "engine/Display.h"
#include "engine/Log.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine {
namespace {

// A texture not drawn for this many frames is freed (it is made again on its next draw).
constexpr std::uint64_t kTextureIdleFrames = 120;
constexpr int kLargestTarget = 16384;

bool blendFactor(int glFactor, SDL_BlendFactor& factor) {
    switch (glFactor) {
    case 0:
        factor = SDL_BLENDFACTOR_ZERO;
        return true;
    case 1:
        factor = SDL_BLENDFACTOR_ONE;
        return true;
    case 0x0300:
        factor = SDL_BLENDFACTOR_SRC_COLOR;
        return true;
    case 0x0301:
        factor = SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
        return true;
    case 0x0302:
        factor = SDL_BLENDFACTOR_SRC_ALPHA;
        return true;
    case 0x0303:
        factor = SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
        return true;
    case 0x0304:
        factor = SDL_BLENDFACTOR_DST_ALPHA;
        return true;
    case 0x0305:
        factor = SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
        return true;
    case 0x0306:
        factor = SDL_BLENDFACTOR_DST_COLOR;
        return true;
    case 0x0307:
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
        {{0x0302, 0x0303}, SDL_BLENDMODE_BLEND}, {{0x0302, 1}, SDL_BLENDMODE_ADD},
        {{0, 0x0300}, SDL_BLENDMODE_MOD},        {{0x0306, 0}, SDL_BLENDMODE_MOD},
        {{0x0306, 0x0303}, SDL_BLENDMODE_MUL},   {{1, 0}, SDL_BLENDMODE_NONE},
    };
    for (const auto& entry : table)
        if (entry.blend == blend) {
            mode = entry.mode;
            return true;
        }
    return false;
}

void setDrawColor(SDL_Renderer* renderer, Color4 color, bool premultiply) {
    auto scaled = [&](std::uint8_t channel) {
        return premultiply ? static_cast<Uint8>((channel * color.a + 127) / 255) : channel;
    };
    SDL_SetRenderDrawColor(renderer, scaled(color.r), scaled(color.g), scaled(color.b), color.a);
}

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, Size designSize)
    : renderer_(renderer), surface_(surface), designSize_(designSize) {
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    useMapping();
}

SdlRenderer::~SdlRenderer() {
    for (auto& [id, entry] : textures_)
        SDL_DestroyTexture(entry.texture);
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
    left_ = area.minX();
    top_ = area.maxY();
    sx_ = area.size.width > 0 ? float(width) / area.size.width : 0.0f;
    sy_ = area.size.height > 0 ? float(height) / area.size.height : 0.0f;
}

void SdlRenderer::beginFrame(Color4 clear) {
    flush();
    if (targets_.empty()) {
        stats_ = {};
        lastTexture_ = nullptr;
    }
    useMapping();
    setDrawColor(renderer_, clear, true);
    SDL_RenderClear(renderer_);
}

SDL_Texture* SdlRenderer::textureFor(const Image& image) {
    const std::uint64_t key = image.identity.value();
    auto found = textures_.find(key);
    if (found != textures_.end() && found->second.revision == image.revision &&
        found->second.width == image.width && found->second.height == image.height) {
        found->second.lastFrame = frame_;
        return found->second.texture;
    }
    if (image.rgba.size() < size_t(image.width) * size_t(image.height) * 4 ||
        image.width > INT_MAX / 4) {
        logOnce("texture-pixels:" + image.name, "warning: picture \"%s\" has too few pixels",
                image.name.c_str());
        return nullptr;
    }
    if (found == textures_.end())
        found = textures_.emplace(key, Texture{}).first;
    Texture& entry = found->second;
    // The gathered draw must still show the pixels it was given.
    if (entry.texture && entry.texture == batchTexture_)
        flush();
    if (entry.texture && (entry.width != image.width || entry.height != image.height)) {
        SDL_DestroyTexture(entry.texture);
        entry.texture = nullptr;
    }
    if (!entry.texture) {
        entry.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                          SDL_TEXTUREACCESS_STATIC, image.width, image.height);
        if (!entry.texture) {
            logOnce("texture:" + image.name, "warning: no texture for picture \"%s\" (%s)",
                    image.name.c_str(), SDL_GetError());
            textures_.erase(found);
            return nullptr;
        }
        // The software renderer samples the nearest texel: exact, repeatable pixels.
        if (!software_)
            SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
    }
    SDL_UpdateTexture(entry.texture, nullptr, image.rgba.data(), image.width * 4);
    entry.revision = image.revision;
    entry.width = image.width;
    entry.height = image.height;
    entry.lastFrame = frame_;
    return entry.texture;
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
            mode = blend.destination == 1 ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
            logOnce(format("blend:%d:%d", blend.source, blend.destination),
                    "warning: this renderer cannot blend 0x%04x/0x%04x; drawn as %s", blend.source,
                    blend.destination, mode == SDL_BLENDMODE_ADD ? "additive" : "alpha blended");
        }
    }
    blendModes_.emplace(key, mode);
    return mode;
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
    SDL_Texture* texture = nullptr;
    if (image && !image->empty()) {
        texture = textureFor(*image);
        if (!texture)
            return;
    }
    const SDL_BlendMode mode = blendModeFor(blend);
    if (!batchOpen_ || texture != batchTexture_ || mode != batchBlend_ ||
        batchVertices_.size() + vertexCount > size_t(INT_MAX / 2)) {
        flush();
        batchOpen_ = true;
        batchTexture_ = texture;
        batchBlend_ = mode;
    }
    const int base = static_cast<int>(batchVertices_.size());
    for (std::size_t n = 0; n < vertexCount; ++n) {
        const Vertex& v = vertices[n];
        batchVertices_.push_back({{(v.position.x - left_) * sx_, (top_ - v.position.y) * sy_},
                                  {v.color.r, v.color.g, v.color.b, v.color.a},
                                  {v.texCoord.x, v.texCoord.y}});
    }
    const std::size_t firstIndex = batchIndices_.size();
    for (std::size_t n = 0; n < count; ++n)
        batchIndices_.push_back(base + (indices ? indices[n] : static_cast<int>(n)));
    if (software_ && texture)
        unsquareTurnedPictures(firstIndex);
}

// SDL's software renderer draws two triangles that make an upright rectangle as one
// rectangle copy, and takes a picture turned by a quarter for a mirrored one. Such
// triangles get one corner moved by a 512th of a pixel, so they are drawn as triangles.
void SdlRenderer::unsquareTurnedPictures(std::size_t firstIndex) {
    for (std::size_t n = firstIndex; n + 2 < batchIndices_.size(); n += 3) {
        SDL_Vertex& a = batchVertices_[batchIndices_[n]];
        const SDL_Vertex& b = batchVertices_[batchIndices_[n + 1]];
        const SDL_Vertex& c = batchVertices_[batchIndices_[n + 2]];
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
    if (batchOpen_ && !batchIndices_.empty()) {
        if (batchTexture_)
            SDL_SetTextureBlendMode(batchTexture_, batchBlend_);
        else
            SDL_SetRenderDrawBlendMode(renderer_, batchBlend_);
        SDL_RenderGeometry(renderer_, batchTexture_, batchVertices_.data(),
                           static_cast<int>(batchVertices_.size()), batchIndices_.data(),
                           static_cast<int>(batchIndices_.size()));
        ++stats_.draws;
        if (batchTexture_ && batchTexture_ != lastTexture_)
            ++stats_.textureSwitches;
        if (batchTexture_)
            lastTexture_ = batchTexture_;
        stats_.quads += static_cast<int>(batchIndices_.size() / 3 + 1) / 2;
    }
    batchOpen_ = false;
    batchTexture_ = nullptr;
    batchVertices_.clear();
    batchIndices_.clear();
}

void SdlRenderer::fillScreen(Color4 color) {
    flush();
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
    flush();
    SDL_RenderFlush(renderer_);
    if (!targets_.empty())
        return;
    ++frame_;
    if (frame_ % 60 == 0)
        dropUnusedTextures();
}

void SdlRenderer::dropUnusedTextures() {
    for (auto entry = textures_.begin(); entry != textures_.end();) {
        if (entry->second.lastFrame + kTextureIdleFrames < frame_) {
            SDL_DestroyTexture(entry->second.texture);
            entry = textures_.erase(entry);
        } else {
            ++entry;
        }
    }
    lastTexture_ = nullptr;
}

void SdlRenderer::beginTarget(int pixelWidth, int pixelHeight, Rect designArea) {
    flush();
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
    flush();
    if (targets_.empty()) {
        logOnce("renderer:endTarget", "warning: endTarget() without beginTarget()");
        return std::make_shared<Image>();
    }
    const Target target = targets_.back();
    std::shared_ptr<Image> pixels;
    if (target.texture) {
        pixels = readPixels(target.width, target.height, false);
    } else {
        pixels = std::make_shared<Image>();
        pixels->width = target.width;
        pixels->height = target.height;
        pixels->rgba.assign(size_t(target.width) * target.height * 4, 0);
    }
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
    flush();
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
    auto image = std::make_shared<Image>();
    if (width <= 0 || height <= 0)
        return image;
    image->width = width;
    image->height = height;
    image->rgba.assign(size_t(width) * height * 4, 0);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image->rgba.data(),
                             width * 4) != 0) {
        logOnce("renderer:read", "warning: the frame could not be read back (%s)", SDL_GetError());
        return image;
    }
    // Blending over a clear target leaves premultiplied colour; hand back straight alpha.
    for (size_t at = 0; at < image->rgba.size(); at += 4) {
        std::uint8_t* p = &image->rgba[at];
        if (opaque) {
            p[3] = 255;
        } else if (p[3] == 0) {
            p[0] = p[1] = p[2] = 0;
        } else if (p[3] < 255) {
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<std::uint8_t>(std::min(255, (p[c] * 255 + p[3] / 2) / p[3]));
        }
    }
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
