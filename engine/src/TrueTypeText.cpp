// TTF text: our own line breaking and alignment over SDL2_ttf's measuring and glyph
// rendering, so that shrink-to-fit can measure a size before drawing it.
#include "engine/TrueTypeText.h"

#include "ReadFile.h"
#include "engine/Assets.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_set>
#include <vector>

namespace engine {
namespace {

// Keeps a runaway box from asking for gigabytes of pixels.
constexpr int kLargestSide = 8192;

// Opened fonts by (file, size), and the files that would not open, for the process.
struct FontCache {
    // The cache owns these fonts until the process ends; callers borrow the pointers and must not
    // close them.
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    // Names without a size: after one failed open, the file is refused at every size not already
    // in `fonts`.
    std::unordered_set<std::string> missing;
    // Each file's bytes, read once for all its sizes: a font reads them as long as it is open.
    std::map<std::string, std::vector<std::uint8_t>> files;
    // Fonts close before the library shuts down. The members are destroyed after this body, so the
    // bytes in `files` outlive the fonts reading them.
    ~FontCache() {
        for (auto& [key, font] : fonts)
            TTF_CloseFont(font);
        if (TTF_WasInit())
            TTF_Quit();
    }
};

TTF_Font* openFont(const std::string& file, int size) {
    static FontCache cache;
    auto& fonts = cache.fonts;
    auto& missing = cache.missing;
    if (const auto found = fonts.find({file, size}); found != fonts.end())
        return found->second;
    if (missing.count(file))
        return nullptr;
    // A failed TTF_Init does not mark the file as missing, so a later call can try again.
    if (!TTF_WasInit() && TTF_Init() != 0)
        return nullptr;
    TTF_Font* font = nullptr;
    if (!file.empty()) {
        // `fresh` is true when the file had no entry yet, and only then is it read from disk; a
        // second size reuses the bytes. Map entries do not move when others are added, so pointers
        // into them stay valid.
        auto [bytes, fresh] = cache.files.try_emplace(file);
        if (!fresh || readWholeFile(assetPath(file), bytes->second, FileKind::Font)) {
            SDL_RWops* rw =
                SDL_RWFromConstMem(bytes->second.data(), static_cast<int>(bytes->second.size()));
            // The 1 hands `rw` to SDL_ttf, which closes it with the font or when opening fails.
            // The bytes behind it are not copied.
            font = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
        }
        // Nothing reads a fresh entry's bytes after a failed open, so they can go. An older entry
        // serves sizes that are already open and has to stay.
        if (!font && fresh)
            cache.files.erase(bytes);
    }
    reportAssetLoad("font", file, font == nullptr);
    if (!font) {
        missing.insert(file);
        return nullptr;
    }
    fonts[{file, size}] = font;
    return font;
}

// Width of a single line in pixels; empty text and a failed measurement both count as 0.
int textWidth(TTF_Font* font, const std::string& text) {
    int width = 0;
    if (!text.empty() && TTF_SizeUTF8(font, text.c_str(), &width, nullptr) != 0)
        return 0;
    return width;
}

// The lines of `text` at this font: paragraphs split at "\n", then at spaces when a
// paragraph is wider than `maxWidth` (0 = no limit). A word wider than the limit keeps
// a line of its own.
std::vector<std::string> breakLines(TTF_Font* font, std::string_view text, float maxWidth) {
    std::vector<std::string> lines;
    size_t start = 0;
    // With `<=`, empty text still gives one empty line, and "a\n" gives "a" and "". The result
    // therefore has at least one line, which blockSize needs.
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string paragraph(text.substr(start, end - start));
        paragraph.erase(std::remove(paragraph.begin(), paragraph.end(), '\r'), paragraph.end());
        start = end + 1;
        // A paragraph that fits keeps its spaces as written; one that is wrapped gets rebuilt
        // below with single spaces between words.
        if (maxWidth <= 0 || textWidth(font, paragraph) <= maxWidth) {
            lines.push_back(paragraph);
            continue;
        }
        std::string line;
        size_t wordStart = 0;
        while (wordStart <= paragraph.size()) {
            const size_t wordEnd = std::min(paragraph.find(' ', wordStart), paragraph.size());
            const std::string word = paragraph.substr(wordStart, wordEnd - wordStart);
            wordStart = wordEnd + 1;
            // Runs of spaces, and spaces at either end, produce empty words.
            if (word.empty())
                continue;
            const std::string longer = line.empty() ? word : line + " " + word;
            // With a limit of 100, if "one two" is 70 wide and "one two three" is 120, "one two"
            // is finished and "three" starts the next line. The test for an empty line keeps an
            // overlong first word from pushing a blank line ahead of it.
            if (!line.empty() && textWidth(font, longer) > maxWidth) {
                lines.push_back(line);
                line = word;
            } else {
                line = longer;
            }
        }
        // The last line is still pending here; a too wide paragraph made of spaces alone ends as
        // one empty line.
        lines.push_back(line);
    }
    return lines;
}

Size blockSize(TTF_Font* font, const std::vector<std::string>& lines) {
    int widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, textWidth(font, line));
    const int height = TTF_FontHeight(font) + TTF_FontLineSkip(font) * int(lines.size() - 1);
    return {float(widest), float(height)};
}

// A box side of zero or less sets no limit in that direction.
bool fits(Size block, Size box) {
    return (box.width <= 0 || block.width <= box.width) &&
           (box.height <= 0 || block.height <= box.height);
}

// Lays one rendered line's coverage into the image as the text colour.
void drawLine(TTF_Font* font, const std::string& line, Color4 color, int left, int top,
              Image& image) {
    // Rendered in white, because only the alpha is used, as coverage; the real colour is written
    // below.
    SDL_Surface* rendered =
        TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered)
        return;
    // On a little-endian machine this format lies in memory as R, G, B, A, so byte 3 of each pixel
    // is the alpha.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(rendered);
    if (!surface)
        return;
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y) {
        const int row = top + y;
        if (row < 0 || row >= image.height)
            continue;
        const auto* source = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < surface->w; ++x) {
            const int column = left + x;
            if (column < 0 || column >= image.width)
                continue;
            std::uint8_t* pixel = &image.rgba[(size_t(row) * image.width + column) * 4];
            // Coverage is scaled by the colour's own alpha: 128 * 128 / 255 gives 64.
            const std::uint8_t alpha = static_cast<std::uint8_t>(source[x * 4 + 3] * color.a / 255);
            pixel[0] = color.r;
            pixel[1] = color.g;
            pixel[2] = color.b;
            // Neighbouring lines can overlap; keeping the larger alpha stops a line's transparent
            // pixels from erasing glyphs already drawn.
            pixel[3] = std::max(pixel[3], alpha);
        }
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
}

} // namespace

TrueTypeFontInfo inspectTrueTypeFont(const std::string& fontFile, float size) {
    TrueTypeFontInfo info;
    TTF_Font* font =
        openFont(fontFile, std::clamp(static_cast<int>(std::lround(size)), 1, kLargestSide));
    if (!font)
        return info;
    info.loaded = true;
    // SDL_ttf may return null for either name, and a std::string cannot be assigned from null.
    const char* family = TTF_FontFaceFamilyName(font);
    const char* style = TTF_FontFaceStyleName(font);
    info.family = family ? family : "";
    info.style = style ? style : "";
    info.faces = static_cast<int>(TTF_FontFaces(font));
    info.height = TTF_FontHeight(font);
    info.ascent = TTF_FontAscent(font);
    info.descent = TTF_FontDescent(font);
    info.lineSkip = TTF_FontLineSkip(font);
    return info;
}

// The image pointer is set even when no font opens; the image then stays without pixels. Otherwise
// the text is broken and measured, shrunk if asked, and drawn line by line.
TrueTypeText renderTrueTypeText(std::string_view text, const TrueTypeStyle& style) {
    TrueTypeText result;
    result.image = std::make_shared<Image>();
    int size = std::clamp(static_cast<int>(std::lround(style.fontSize)), 1, kLargestSide);
    TTF_Font* font = openFont(style.fontFile, size);
    if (!font)
        return result;
    const float wrapWidth = style.wordWrap ? style.box.width : 0.0f;
    std::vector<std::string> lines = breakLines(font, text, wrapWidth);
    Size block = blockSize(font, lines);
    if (style.shrinkToFit && !fits(block, style.box)) {
        // The largest size that fits: the block grows with the size, so halve the range.
        int low = 1, high = size - 1;
        // If no probe fits, size 1 stands and whatever lies outside the image is cut off.
        size = 1;
        while (low <= high) {
            // From size 40 with 17 the largest that fits, the probes are 20 (no), 10, 15, 17 (yes)
            // and 18 (no), which leaves 17. Lines are broken anew at each probe, since word widths
            // change with the size.
            const int middle = (low + high) / 2;
            TTF_Font* candidate = openFont(style.fontFile, middle);
            if (candidate &&
                fits(blockSize(candidate, breakLines(candidate, text, wrapWidth)), style.box)) {
                size = middle;
                low = middle + 1;
            } else {
                high = middle - 1;
            }
        }
        // `font`, `lines` and `block` still belong to the size first asked for and must all be
        // renewed for the chosen one.
        font = openFont(style.fontFile, size);
        if (!font)
            return result;
        lines = breakLines(font, text, wrapWidth);
        block = blockSize(font, lines);
    }
    result.fontSize = float(size);
    result.textSize = block;

    Image& image = *result.image;
    // A positive box side sets the image's side even when the text is smaller; an open side takes
    // the text's own.
    const float width = style.box.width > 0 ? style.box.width : block.width;
    const float height = style.box.height > 0 ? style.box.height : block.height;
    image.width = std::clamp(static_cast<int>(std::ceil(width)), 0, maxImageSide());
    image.height = std::clamp(static_cast<int>(std::ceil(height)), 0, maxImageSide());
    if (image.empty())
        return result;
    image.rgba.assign(size_t(image.width) * image.height * 4, 0);
    // Negative when the text is taller than the image: 100 - 120 = -20 puts centred text at -10,
    // and drawLine skips the rows outside.
    const float slackY = float(image.height) - block.height;
    const int top =
        static_cast<int>(std::lround(style.verticalAlign == VerticalAlign::Top      ? 0
                                     : style.verticalAlign == VerticalAlign::Center ? slackY / 2
                                                                                    : slackY));
    const int lineSkip = TTF_FontLineSkip(font);
    for (size_t n = 0; n < lines.size(); ++n) {
        // Nothing to draw, but `n` still counts the line, so blank lines keep their height.
        if (lines[n].empty())
            continue;
        const float slackX = float(image.width - textWidth(font, lines[n]));
        const int left =
            static_cast<int>(std::lround(style.align == TextAlign::Left     ? 0
                                         : style.align == TextAlign::Center ? slackX / 2
                                                                            : slackX));
        drawLine(font, lines[n], style.color, left, top + lineSkip * int(n), image);
    }
    return result;
}

} // namespace engine
