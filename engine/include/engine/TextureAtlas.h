// Texture atlases in the libgdx text layout that skeleton exports come with: pages (one
// picture each) and named regions cut out of them, possibly turned and whitespace-stripped.
#pragma once

#include "engine/Image.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// One page: a picture file and its declared size in pixels.
struct AtlasPage {
    /// The picture file as written in the atlas (relative to the atlas file's folder).
    std::string name;
    int width = 0;
    int height = 0;
    /// True when the page file stores colours premultiplied by alpha. loadTextureAtlas turns
    /// such a page into a straight-alpha picture, as every Image is, so it blends like any other.
    bool premultipliedAlpha = false;
    /// The decoded picture; null until loaded (parseTextureAtlas loads none), empty if missing.
    ImagePtr image;
};

/// A region: where its packed pixels sit on the page and where they sat in the original image.
struct AtlasRegion {
    std::string name;
    /// Index into TextureAtlas::pages (always valid in a parsed atlas).
    int page = 0;
    /// Top-left pixel of the packed rectangle on the page (y counted down from the top).
    int x = 0;
    int y = 0;
    /// Packed size, upright (as the picture is meant to be seen), in pixels.
    int packedWidth = 0;
    int packedHeight = 0;
    /// Size of the whole original picture before whitespace was stripped, in pixels.
    int originalWidth = 0;
    int originalHeight = 0;
    /// Where the packed part sat in the original: from its left and from its bottom edge.
    int offsetX = 0;
    int offsetY = 0;
    /// True when stored turned 90° counter-clockwise on the page.
    bool rotated = false;
    /// Frame number for regions that share a name; −1 for none.
    int index = -1;
};

/// A parsed atlas. Regions keep the file's order.
struct TextureAtlas {
    std::vector<AtlasPage> pages;
    std::vector<AtlasRegion> regions;

    /// The first region called `name` (lowest index when several frames share it); null if none.
    const AtlasRegion* findRegion(std::string_view name) const;
    /// The page's size in pixels: the declared one, or the loaded picture's when none was declared.
    std::pair<int, int> pageSize(int page) const;
};

/// Parses atlas text. Page pictures are not loaded. Returns null and sets `error` (if given) on
/// text that is not an atlas; never throws.
std::shared_ptr<TextureAtlas> parseTextureAtlas(std::string_view text, std::string* error);

/// Reads and parses an atlas asset (`name` under PictureCache's asset root unless absolute), then
/// loads every page picture through PictureCache, named relative to the atlas's folder (a missing
/// picture leaves an empty page image and one warning). Null and `error` set when the atlas file
/// itself is missing or broken.
std::shared_ptr<TextureAtlas> loadTextureAtlas(const std::string& name, std::string* error);

} // namespace engine
