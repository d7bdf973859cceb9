// Pictures as the engine keeps them: RGBA pixels on the CPU (hit tests and masks read
// them directly), uploaded to a texture by the renderer on first draw.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

/// A number no other image of this process carries; a copy gets a fresh one. Renderers key
/// their textures by it, because a freed image's address is soon reused by a new one.
class ImageIdentity {
public:
    ImageIdentity();
    ImageIdentity(const ImageIdentity&);
    ImageIdentity& operator=(const ImageIdentity&);
    std::uint64_t value() const { return value_; }
    /// Expires when the image is gone, so a renderer can let go of its texture at once.
    std::weak_ptr<const void> lifetime() const { return alive_; }

private:
    std::uint64_t value_;
    std::shared_ptr<const char> alive_;
};

/// A rectangle of pixels, counted from an image's top-left corner.
struct PixelBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

/// What an image's pixels hold, as measureCoverage() found it for one image and revision (a
/// copy of the image, whose pixels may be changed, does not count as measured).
struct Coverage {
    std::uint64_t image = 0;
    std::uint32_t revision = 0;
    /// The smallest box holding every texel whose alpha is above 0 (empty: all transparent).
    PixelBox visible;
    /// True when every texel has alpha 255.
    bool opaque = false;
    /// Set when every texel holds this one straight-alpha colour (a dimmer, a plain panel):
    /// filtering it gives that colour anywhere, so it can be drawn as a fill.
    std::optional<std::array<std::uint8_t, 4>> uniform;
    /// Rows of a band (below).
    static constexpr int kBandRows = 16;
    /// For a picture of two bands or more, one entry per band of kBandRows rows from the
    /// top: the columns first…last (exclusive) that hold its visible texels and those of the
    /// rows next to it, widened by a column each side, so drawing those columns of each band
    /// draws what the whole picture draws. An empty span: the band draws nothing.
    struct Span {
        int first = 0, last = 0;
    };
    std::vector<Span> bands;
    /// True for a tall picture whose visible texels fill its box poorly (a diagonal stroke):
    /// drawn band by band, it draws much less than its box. Elsewhere the box does as well.
    bool drawInBands = false;
    /// For a picture of kOpaqueArea texels or more: up to three boxes, each of texels that all
    /// have alpha 255 (the largest one, then the largest above it and the largest below it,
    /// found in bands of kBandRows rows). A picture drawn over others hides them there.
    static constexpr int kOpaqueArea = 128 * 128;
    std::vector<PixelBox> opaqueBoxes;
};

/// A decoded picture: straight-alpha RGBA8, rows top to bottom. An empty image (0 × 0)
/// stands for a missing or broken file: nothing is drawn and nothing is hit.
struct Image {
    int width = 0;
    int height = 0;
    /// The stored texels, rows of stored().width from the top of stored().
    std::vector<std::uint8_t> rgba;
    /// Set for a large, mostly transparent decoded picture that keeps only this box of its
    /// texels (its visible box and a texel round it); every texel outside is transparent
    /// black. Unset, `rgba` holds the whole picture.
    std::optional<PixelBox> storedBox;
    /// The file name it was loaded from, or empty for images made in memory.
    std::string name;
    /// Bumped whenever the pixels change, so a renderer re-uploads its texture.
    std::uint32_t revision = 0;
    ImageIdentity identity;
    /// Filled for pictures decoded from files; other images leave it unmeasured.
    Coverage coverage;

    bool empty() const { return width <= 0 || height <= 0; }
    /// The box of the picture `rgba` holds.
    PixelBox stored() const { return storedBox ? *storedBox : PixelBox{0, 0, width, height}; }
    /// Texel (x, y) counted from the top-left corner, or null where none is stored (read it
    /// as transparent black).
    const std::uint8_t* texel(int x, int y) const;
    /// Pixel (x, y) with y counted from the top row; out of range reads as transparent 0.
    std::uint32_t pixel(int x, int y) const;
    /// Alpha at (x, y), top-row origin; 0 outside the image.
    std::uint8_t alpha(int x, int y) const;
    /// The coverage when it was measured for the pixels as they are now, else null.
    const Coverage* measuredCoverage() const {
        return coverage.image == identity.value() && coverage.revision == revision ? &coverage
                                                                                   : nullptr;
    }
};

/// Finds the visible box and opacity of the image's current pixels (one pass over them).
void measureCoverage(Image& image);
/// The picture's visible box and a texel round it (what filtering reads at its edges),
/// inside the `width` × `height` picture; empty when nothing is visible.
PixelBox visibleAndATexelRound(const Coverage& coverage, int width, int height);

using ImagePtr = std::shared_ptr<const Image>;

/// Pictures by file name under the asset root. Cached images are shared: clearing the
/// cache only drops the cache's own references, so pictures on screen keep theirs.
class PictureCache {
public:
    static PictureCache& shared();

    /// Where relative names are looked up (the runner's --assets, tests' fixtures). A new
    /// root empties the cache, so no picture of the old one is taken for the new one's.
    void setAssetRoot(std::string root);
    const std::string& assetRoot() const { return root_; }

    /// The image for `name`, decoding the PNG on first use. A missing or broken file gives
    /// an empty image, one warning and one `asset` event with missing = true. A file that is
    /// there but gives no picture (broken, refused, not a regular file) is not read again
    /// for the run, clear() or not, until it changes; a missing one is looked for each time.
    ImagePtr get(const std::string& name);
    /// Puts an image made in memory under `name` (tests, generated pictures).
    void insert(const std::string& name, ImagePtr image);
    /// True when `name` is in the cache right now.
    bool contains(const std::string& name) const;
    /// Drops every cached reference ("clear the picture cache"), and every picture preloaded
    /// or still being decoded for it, so their memory is freed.
    void clear();
    /// Like clear(), but the pictures named in `kept` stay: cached, preloaded or still being
    /// decoded (a screen that clears the cache as it leaves keeps what its next scene was
    /// given to decode ahead).
    void clearExcept(const std::vector<std::string>& kept);

    /// Starts decoding `names` on worker threads, so that a build to come finds them decoded:
    /// get() hands each over on the calling (main) thread, waiting only for one still being
    /// decoded. Names cached or already asked for are skipped.
    void preload(const std::vector<std::string>& names);
    /// Pictures get() decoded since the start that no preload had named, and ones that one
    /// had (taken from the workers, or decoded by get() when no worker had started on them).
    struct Counts {
        int notPreloaded = 0;
        int preloaded = 0;
        /// The pixels of the pictures counted in notPreloaded: what the calling thread decoded
        /// that nothing had named ahead.
        long long notPreloadedPixels = 0;
    };
    Counts counts() const { return counts_; }

private:
    struct Decoder;
    struct Failures;
    PictureCache();
    ~PictureCache();
    std::shared_ptr<Image> decoded(const std::string& name);

    std::string root_;
    std::unordered_map<std::string, ImagePtr> entries_;
    // Before the decoder: its workers use it until they stop.
    std::unique_ptr<Failures> failures_;
    std::unique_ptr<Decoder> decoder_;
    Counts counts_;
};

/// A transparent picture of `width` × `height` pixels (a negative side counts as 0).
std::shared_ptr<Image> blankImage(int width, int height);
/// Turns premultiplied pixels (an atlas page, a read-back target) into straight alpha in place.
void unpremultiplyAlpha(Image& image);

/// The widest and tallest picture any reader makes, in pixels: 4096 unless a renderer reported
/// a smaller texture limit. Larger pictures are refused before they are decoded.
int maxImageSide();
/// Lowers the limit to `side` (a renderer's largest texture); a larger value changes nothing.
void limitImageSide(int side);

/// Decodes PNG, JPEG or TIFF bytes; nullptr when they cannot be read, are another format
/// (GIF, BMP, WEBP, SVG, …), are a PNG whose chunks run past its end, or the picture is larger
/// than maxImageSide() (each with one warning naming `name`).
std::shared_ptr<Image> decodeImage(const std::vector<std::uint8_t>& bytes,
                                   const std::string& name = "embedded picture");
/// Reads and decodes a file; nullptr when missing, not a regular file, larger than a picture
/// file may be, or not decodable (as decodeImage).
std::shared_ptr<Image> loadImageFile(const std::string& path);
/// Frees what decoding left in the calling thread (the decoder's last error message), which
/// is freed by itself only in threads SDL started: call it as a thread of one's own ends.
void releaseDecodingThreadState();
/// Writes an image as PNG; false on failure.
bool saveImagePng(const Image& image, const std::string& path);

} // namespace engine
