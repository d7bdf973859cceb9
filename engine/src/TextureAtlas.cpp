// The atlas reader: accepts the 3.x and 4.x layouts line by line (they differ in key names
// only), and loads the page pictures beside the atlas file.
#include "engine/TextureAtlas.h"

#include "ReadFile.h"
#include "engine/Log.h"

#include <algorithm>
#include <charconv>

namespace engine {
namespace {

std::string_view trim(std::string_view s) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// Splits at commas and trims each piece: "2, 4" gives "2" and "4", and "2," gives "2" and an empty
// piece. Text without a comma still gives one piece, so the key readers may use values[0] without
// testing the size.
std::vector<std::string_view> splitValues(std::string_view s) {
    std::vector<std::string_view> values;
    while (true) {
        const auto comma = s.find(',');
        values.push_back(trim(s.substr(0, comma)));
        if (comma == std::string_view::npos)
            return values;
        s.remove_prefix(comma + 1);
    }
}

// std::from_chars takes no leading '+', so it is cut off first. The whole piece must be used up:
// "12" is read, while "12px", "1.5" and an empty piece fail.
bool toInt(std::string_view s, int& out) {
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    const auto result = std::from_chars(s.data(), s.data() + s.size(), out);
    return result.ec == std::errc() && result.ptr == s.data() + s.size();
}

// Reads exactly `count` integers; the atlas never writes fewer or more for a known key.
bool toInts(const std::vector<std::string_view>& values, int* out, size_t count) {
    if (values.size() != count)
        return false;
    for (size_t i = 0; i < count; ++i)
        if (!toInt(values[i], out[i]))
            return false;
    return true;
}

// Walks the text once and fills the TextureAtlas it was given. A blank line closes a page; the
// next line without a colon names a new page, and those after it name regions of that page. A line
// with a colon sets a field of the open region, or of the page while no region has begun. A region
// is gathered in region_ and reaches atlas_.regions only through finishRegion. After a failure the
// atlas may be half filled.
class AtlasParser final {
public:
    explicit AtlasParser(TextureAtlas& atlas) : atlas_(atlas) {}

    bool parse(std::string_view text, std::string& error) {
        int lineNumber = 0;
        for (size_t start = 0; start <= text.size();) {
            const size_t end = text.find('\n', start);
            ++lineNumber;
            if (!parseLine(
                    trim(text.substr(start, end == std::string_view::npos ? end : end - start)))) {
                error = format("atlas line %d: %s", lineNumber, problem_.c_str());
                return false;
            }
            if (end == std::string_view::npos)
                break;
            start = end + 1;
        }
        // Text that does not end in a newline can leave its last region open, since no later line
        // closed it. Without this call that region would be lost.
        if (!finishRegion()) {
            error = format("atlas: %s", problem_.c_str());
            return false;
        }
        if (atlas_.pages.empty()) {
            error = "atlas: no pages";
            return false;
        }
        return true;
    }

private:
    bool parseLine(std::string_view line) {
        if (line.empty()) {
            inPage_ = false;
            return finishRegion();
        }
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) {
            // A name line also closes the region before it, so this must run before region_ is
            // overwritten below. A problem found here is reported with the number of this line,
            // not that of the incomplete region.
            if (!finishRegion())
                return false;
            if (!inPage_) {
                atlas_.pages.push_back({});
                atlas_.pages.back().name = std::string(line);
                inPage_ = true;
            } else {
                // Starts from a fresh region, because region_ may have been moved from and no
                // value or flag of the region before may carry over. The page is the index of the
                // last one pushed, so regions of the third page get 2.
                region_ = AtlasRegion{};
                region_.name = std::string(line);
                region_.page = static_cast<int>(atlas_.pages.size()) - 1;
                inRegion_ = true;
                hasBounds_ = hasSize_ = hasOriginal_ = false;
            }
            return true;
        }
        if (!inPage_)
            return fail("a key before any page name");
        const std::string_view key = trim(line.substr(0, colon));
        const auto values = splitValues(line.substr(colon + 1));
        return inRegion_ ? regionKey(key, values) : pageKey(key, values);
    }

    bool pageKey(std::string_view key, const std::vector<std::string_view>& values) {
        AtlasPage& page = atlas_.pages.back();
        if (key == "size") {
            int size[2];
            if (!toInts(values, size, 2) || size[0] < 0 || size[1] < 0)
                return fail("bad page size");
            page.width = size[0];
            page.height = size[1];
        } else if (key == "pma") {
            page.premultipliedAlpha = values[0] == "true";
        }
        // format, filter, repeat and scale change nothing in how we draw.
        return true;
    }

    bool regionKey(std::string_view key, const std::vector<std::string_view>& values) {
        int v[4];
        if (key == "rotate") {
            // Both spellings are read: "true" and "90" turn the region, "false" and "0" do not.
            // Another number, such as 180, stops the whole parse.
            int degrees = 0;
            if (values[0] == "true")
                degrees = 90;
            else if (values[0] != "false" && !toInt(values[0], degrees))
                return fail("bad rotate value");
            if (degrees != 0 && degrees != 90)
                return fail("region turned by other than 0 or 90 degrees");
            region_.rotated = degrees == 90;
        } else if (key == "xy") {
            if (!toInts(values, v, 2))
                return fail("bad xy");
            region_.x = v[0];
            region_.y = v[1];
            // The flag stands for a known position only. The size has its own flag, because one
            // layout gives the two as separate keys and the other gives both in "bounds".
            hasBounds_ = true;
        } else if (key == "size") {
            if (!toInts(values, v, 2))
                return fail("bad size");
            region_.packedWidth = v[0];
            region_.packedHeight = v[1];
            hasSize_ = true;
        } else if (key == "bounds") {
            if (!toInts(values, v, 4))
                return fail("bad bounds");
            region_.x = v[0];
            region_.y = v[1];
            region_.packedWidth = v[2];
            region_.packedHeight = v[3];
            hasBounds_ = hasSize_ = true;
        } else if (key == "orig") {
            if (!toInts(values, v, 2))
                return fail("bad orig");
            region_.originalWidth = v[0];
            region_.originalHeight = v[1];
            hasOriginal_ = true;
        } else if (key == "offset") {
            if (!toInts(values, v, 2))
                return fail("bad offset");
            region_.offsetX = v[0];
            region_.offsetY = v[1];
        } else if (key == "offsets") {
            if (!toInts(values, v, 4))
                return fail("bad offsets");
            // "offsets: 1, 2, 32, 48" sets the same fields as "offset: 1, 2" together with "orig:
            // 32, 48".
            region_.offsetX = v[0];
            region_.offsetY = v[1];
            region_.originalWidth = v[2];
            region_.originalHeight = v[3];
            hasOriginal_ = true;
        } else if (key == "index") {
            if (!toInts(values, v, 1))
                return fail("bad index");
            region_.index = v[0];
        }
        // split, pad and user values are for nine-patches and tools, not for skeletons.
        return true;
    }

    // Does nothing when no region is open, so callers need not ask first. inRegion_ is cleared
    // before the checks, so one region cannot be stored twice.
    bool finishRegion() {
        if (!inRegion_)
            return true;
        inRegion_ = false;
        if (!hasBounds_ || !hasSize_)
            return fail("region " + region_.name + " has no position or size");
        // A region with no original size counts as untrimmed and takes its packed size. This comes
        // before the sign test, which looks at all four sides.
        if (!hasOriginal_) {
            region_.originalWidth = region_.packedWidth;
            region_.originalHeight = region_.packedHeight;
        }
        if (region_.packedWidth < 0 || region_.packedHeight < 0 || region_.originalWidth < 0 ||
            region_.originalHeight < 0)
            return fail("region " + region_.name + " has a negative size");
        atlas_.regions.push_back(std::move(region_));
        return true;
    }

    bool fail(std::string problem) {
        problem_ = std::move(problem);
        return false;
    }

    TextureAtlas& atlas_;
    AtlasRegion region_;
    bool inPage_ = false;
    bool inRegion_ = false;
    bool hasBounds_ = false;
    bool hasSize_ = false;
    bool hasOriginal_ = false;
    std::string problem_;
};

} // namespace

// Regions may share a name and differ in index: the lowest index wins, and among equal ones the
// first in the list. Indexes 2, 0 and 1 give the region with 0. The pointer goes into `regions`,
// so it holds only until that vector changes; null means no region has the name.
const AtlasRegion* TextureAtlas::findRegion(std::string_view name) const {
    const AtlasRegion* found = nullptr;
    for (const AtlasRegion& region : regions)
        if (region.name == name && (!found || region.index < found->index))
            found = &region;
    return found;
}

// The size written in the atlas wins. If either side of it is 0 or less, both sides come from the
// loaded picture: a 0 x 256 page with a 512 x 128 picture gives 512 x 128. A page number out of
// range gives 0 x 0.
std::pair<int, int> TextureAtlas::pageSize(int page) const {
    if (page < 0 || page >= static_cast<int>(pages.size()))
        return {0, 0};
    const AtlasPage& p = pages[static_cast<size_t>(page)];
    if ((p.width <= 0 || p.height <= 0) && p.image && !p.image->empty())
        return {p.image->width, p.image->height};
    return {p.width, p.height};
}

namespace {

// Every Image holds straight alpha, so renderers need no premultiplied blending. The cached
// picture stays as it is: another atlas may share the file.
ImagePtr straightAlphaCopy(const Image& premultiplied) {
    auto image = std::make_shared<Image>(premultiplied);
    unpremultiplyAlpha(*image);
    return image;
}

} // namespace

std::shared_ptr<TextureAtlas> parseTextureAtlas(std::string_view text, std::string* error) {
    auto atlas = std::make_shared<TextureAtlas>();
    std::string problem;
    if (!AtlasParser(*atlas).parse(text, problem)) {
        if (error)
            *error = problem;
        return nullptr;
    }
    return atlas;
}

std::shared_ptr<TextureAtlas> loadTextureAtlas(const std::string& name, std::string* error) {
    std::string text;
    if (!readWholeFile(assetPath(name), text)) {
        if (error)
            *error = "cannot read atlas " + name;
        return nullptr;
    }
    auto atlas = parseTextureAtlas(text, error);
    if (!atlas)
        return nullptr;
    const std::string folder = folderOf(name);
    for (AtlasPage& page : atlas->pages) {
        if (!staysInFolder(page.name)) {
            logOnce("atlas-page:" + name + ":" + page.name,
                    "atlas %s: page %s lies outside the atlas folder; not loaded", name.c_str(),
                    page.name.c_str());
            // A refused page does not fail the atlas. It gets an empty image and stays in the
            // list, so the page numbers held by the regions still match.
            page.image = std::make_shared<Image>();
            continue;
        }
        page.image = PictureCache::shared().get(folder + page.name);
        if (page.premultipliedAlpha && !page.image->empty())
            page.image = straightAlphaCopy(*page.image);
    }
    return atlas;
}

} // namespace engine
