// The BMFont text reader and glyph placement. Files come from many generators, so the
// reader is lenient: it takes the keys it knows wherever they are and skips the rest.
#include "engine/BitmapFont.h"

#include "ReadFile.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <initializer_list>

namespace engine {
namespace {

// Reads a text font description into tables of glyphs, kernings and page files, and places glyph
// rectangles for a string. loadBitmapFont fetches the text, has parseBitmapFont read it and caches
// the outcome. parseBitmapFont walks the lines; splitLine cuts each into a tag and pairs, and the
// tag decides which table the values go to. layoutBitmapText then works from the finished font
// alone. The pairs are views into the font text, so they hold only while that text lives, and
// strings to be kept are copied out.
struct Pair {
    std::string_view key;
    std::string_view value;
};

// '\n' is not needed here because parseBitmapFont has already cut the text at it; '\r' is, for
// files with Windows line ends.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Splits one line into its tag and key=value pairs; a quoted value runs to the next quote.
std::string_view splitLine(std::string_view line, std::vector<Pair>& pairs) {
    // The caller reuses one vector for all lines, so the pairs of the line before must go first.
    // "char id=65 x=2" returns the tag "char" with the pairs id, 65 and x, 2.
    pairs.clear();
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < line.size() && isBlank(line[i]))
            ++i;
    };
    skipBlanks();
    const size_t tagStart = i;
    while (i < line.size() && !isBlank(line[i]))
        ++i;
    const std::string_view tag = line.substr(tagStart, i - tagStart);
    while (true) {
        skipBlanks();
        if (i >= line.size())
            break;
        const size_t keyStart = i;
        while (i < line.size() && !isBlank(line[i]) && line[i] != '=')
            ++i;
        const std::string_view key = line.substr(keyStart, i - keyStart);
        // A word without '=' is dropped; i already stands behind it, so the loop moves on.
        if (i >= line.size() || line[i] != '=')
            continue;
        ++i;
        size_t valueStart = i;
        // Quotes let a value hold blanks, as in face="My Font". If the closing quote is missing,
        // the value runs to the end of the line.
        if (i < line.size() && line[i] == '"') {
            valueStart = ++i;
            while (i < line.size() && line[i] != '"')
                ++i;
            pairs.push_back({key, line.substr(valueStart, i - valueStart)});
            if (i < line.size())
                ++i;
        } else {
            while (i < line.size() && !isBlank(line[i]))
                ++i;
            pairs.push_back({key, line.substr(valueStart, i - valueStart)});
        }
    }
    return tag;
}

// The leading integer of `text`, clamped to int; 0 when there is none.
int toInt(std::string_view text) {
    // from_chars does not accept a leading '+'. Text after the number is ignored, so "12px" gives
    // 12.
    if (!text.empty() && text[0] == '+')
        text.remove_prefix(1);
    long long value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars leaves value unchanged on overflow, so the sign has to come from the text, which
    // cannot be empty in this case.
    if (result.ec == std::errc::result_out_of_range)
        return text[0] == '-' ? INT_MIN : INT_MAX;
    if (result.ec != std::errc())
        return 0;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

template <size_t N> void toIntList(std::string_view text, int (&out)[N]) {
    // Surplus numbers are ignored and absent ones leave their slots as they were: "1,2" read into
    // four slots changes only the first two.
    for (size_t n = 0; n < N && !text.empty(); ++n) {
        const size_t comma = text.find(',');
        out[n] = toInt(text.substr(0, comma));
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
}

void readInfo(const std::vector<Pair>& pairs, BitmapFontInfo& info) {
    // Keys the line lacks leave their fields alone; if a key is repeated, the last value stays.
    for (const auto& [key, value] : pairs) {
        if (key == "face")
            info.face = std::string(value);
        else if (key == "size")
            info.size = toInt(value);
        else if (key == "bold")
            info.bold = toInt(value) != 0;
        else if (key == "italic")
            info.italic = toInt(value) != 0;
        else if (key == "charset")
            info.charset = std::string(value);
        else if (key == "unicode")
            info.unicode = toInt(value) != 0;
        else if (key == "stretchH")
            info.stretchH = toInt(value);
        else if (key == "smooth")
            info.smooth = toInt(value) != 0;
        else if (key == "aa")
            info.aa = toInt(value);
        else if (key == "padding")
            toIntList(value, info.padding);
        else if (key == "spacing")
            toIntList(value, info.spacing);
        else if (key == "outline")
            info.outline = toInt(value);
    }
}

using IntField = std::pair<std::string_view, int*>;

// Stores the value of every listed key that the line has; other keys are left alone.
void readInts(const std::vector<Pair>& pairs, std::initializer_list<IntField> fields) {
    for (const auto& [key, value] : pairs)
        for (const auto& [name, field] : fields)
            if (key == name)
                *field = toInt(value);
}

void readCommon(const std::vector<Pair>& pairs, BitmapFontCommon& common) {
    // readInts writes through int pointers, so the flag is read into an int first. A line without
    // the key sets it to false.
    int packed = 0;
    readInts(pairs, {{"lineHeight", &common.lineHeight},
                     {"base", &common.base},
                     {"scaleW", &common.scaleW},
                     {"scaleH", &common.scaleH},
                     {"pages", &common.pages},
                     {"packed", &packed},
                     {"alphaChnl", &common.alphaChnl},
                     {"redChnl", &common.redChnl},
                     {"greenChnl", &common.greenChnl},
                     {"blueChnl", &common.blueChnl}});
    common.packed = packed != 0;
}

BitmapGlyph readGlyph(const std::vector<Pair>& pairs) {
    BitmapGlyph glyph;
    readInts(pairs, {{"id", &glyph.id},
                     {"x", &glyph.x},
                     {"y", &glyph.y},
                     {"width", &glyph.width},
                     {"height", &glyph.height},
                     {"xoffset", &glyph.xOffset},
                     {"yoffset", &glyph.yOffset},
                     {"xadvance", &glyph.xAdvance},
                     {"page", &glyph.page},
                     {"chnl", &glyph.channel}});
    // A negative size becomes 0: such a glyph gets no quad in layoutBitmapText but still moves the
    // pen.
    glyph.width = std::max(glyph.width, 0);
    glyph.height = std::max(glyph.height, 0);
    return glyph;
}

// The bytes C3 A9 show the path: C3 marks two bytes and leaves 3, A9 adds its low six bits 29, and
// (3 << 6) | 29 is E9, all in hex.
std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // Length 0 marks a byte that cannot start a character, such as a stray continuation byte.
        const int length = lead < 0x80         ? 1
                           : (lead >> 5) == 6  ? 2
                           : (lead >> 4) == 14 ? 3
                           : (lead >> 3) == 30 ? 4
                                               : 0;
        char32_t code = length == 1   ? lead
                        : length == 2 ? lead & 0x1F
                        : length == 3 ? lead & 0x0F
                                      : lead & 0x07;
        // Tests the length before the following bytes are read, so a character cut off at the end
        // of the text is not read past it.
        bool valid = length > 0 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // Surrogates and values above 10FFFF are not characters, even when their bytes are well
        // formed.
        if (valid && (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)))
            valid = false;
        out.push_back(valid ? code : U'\uFFFD');
        // After a bad byte only that one is skipped, so decoding picks up again at the next: FF
        // followed by 'A' gives U+FFFD and then 'A'.
        i += valid ? length : 1;
    }
    return out;
}

} // namespace

const BitmapGlyph* BitmapFontData::glyph(int id) const {
    // The pointer leads into the font's own map, so it must not outlive the font.
    const auto found = glyphs.find(id);
    return found == glyphs.end() ? nullptr : &found->second;
}

int BitmapFontData::kerning(int first, int second) const {
    const auto found = kernings.find(kerningKey(first, second));
    // No entry means no adjustment, so callers can add the result without a check.
    return found == kernings.end() ? 0 : found->second;
}

std::optional<BitmapFontData> parseBitmapFont(std::string_view text, std::string* error) {
    auto fail = [error](const char* reason) -> std::optional<BitmapFontData> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    // A byte-order mark would otherwise stick to the first tag and hide it from the comparisons
    // below.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    if (text.substr(0, 5) == "<?xml" || text.substr(0, 3) == "BMF")
        return fail("an XML or binary font, not the text layout");
    BitmapFontData font;
    bool hasCommon = false;
    std::vector<Pair> pairs;
    while (!text.empty()) {
        // The last line may lack '\n'; it is then taken whole, and the emptied text ends the loop.
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Tags that match no branch, such as "chars" or "kernings" with their counts, are skipped.
        const std::string_view tag = splitLine(line, pairs);
        if (tag == "info") {
            readInfo(pairs, font.info);
        } else if (tag == "common") {
            readCommon(pairs, font.common);
            hasCommon = true;
        } else if (tag == "page") {
            int id = 0;
            std::string file;
            for (const auto& [key, value] : pairs) {
                if (key == "id")
                    id = toInt(value);
                else if (key == "file")
                    file = std::string(value);
            }
            font.pages[id] = file;
        } else if (tag == "char") {
            const BitmapGlyph glyph = readGlyph(pairs);
            font.glyphs[glyph.id] = glyph;
        } else if (tag == "kerning") {
            int first = 0, second = 0, amount = 0;
            readInts(pairs, {{"first", &first}, {"second", &second}, {"amount", &amount}});
            // Must use the same key function as the lookup in kerning(). A repeated pair
            // overwrites the earlier amount.
            font.kernings[BitmapFontData::kerningKey(first, second)] = amount;
        }
    }
    // The common line carries lineHeight, from which the layout derives its line spacing.
    if (!hasCommon)
        return fail("no common line");
    if (font.glyphs.empty())
        return fail("no glyphs");
    return font;
}

std::shared_ptr<const BitmapFontData> loadBitmapFont(const std::string& name) {
    // Failed loads are cached too, as an empty font, so callers get a non-null pointer and a
    // missing file is not tried again on each call.
    static std::unordered_map<std::string, std::shared_ptr<const BitmapFontData>> cache;
    if (const auto found = cache.find(name); found != cache.end())
        return found->second;
    std::optional<BitmapFontData> font;
    if (std::string text; !name.empty() && readWholeFile(assetPath(name), text, FileKind::Text))
        font = parseBitmapFont(text);
    // A file that reads but does not parse is reported just like an absent one.
    reportAssetLoad("font", name, !font);
    if (font) {
        // Page files are named relative to the .fnt; make them names the picture cache knows.
        const std::string folder = folderOf(name);
        for (auto& [id, file] : font->pages)
            if (!file.empty() && file[0] != '/')
                file = folder + file;
    }
    auto shared =
        std::make_shared<const BitmapFontData>(font ? std::move(*font) : BitmapFontData());
    cache.emplace(name, shared);
    return shared;
}

BitmapTextLayout layoutBitmapText(const BitmapFontData& font, std::string_view text,
                                  const BitmapTextOptions& options) {
    // A line's quads run from firstQuad up to the firstQuad of the next line.
    struct Line {
        size_t firstQuad = 0;
        float width = 0;
    };
    BitmapTextLayout layout;
    const float s = options.scale;
    const float lineHeight = font.common.lineHeight * s;
    // Starting with one line keeps lines.back() valid and makes empty text count as one line of
    // zero width.
    std::vector<Line> lines(1);
    float penX = 0;
    int previous = -1;
    // Glyphs are first placed with their line's top at y = 0; each line is moved into
    // place once the block's height and the line's width are known.
    for (const char32_t code : decodeUtf8(text)) {
        if (code == U'\n') {
            lines.back().width = penX;
            lines.push_back({layout.quads.size(), 0});
            penX = 0;
            // No kerning reaches across a line break; -1 stands for no glyph before this one.
            previous = -1;
            continue;
        }
        if (code == U'\r')
            continue;
        const int id = static_cast<int>(code);
        const BitmapGlyph* glyph = font.glyph(id);
        if (!glyph) {
            // Each missing character is listed once. It does not move the pen or change previous,
            // so its neighbours are kerned as if they touched.
            if (std::find(layout.missing.begin(), layout.missing.end(), code) ==
                layout.missing.end())
                layout.missing.push_back(code);
            continue;
        }
        if (previous >= 0)
            penX += font.kerning(previous, id) * s;
        // A glyph without area, typically the blank, needs no quad but still advances the pen
        // below.
        if (glyph->width > 0 && glyph->height > 0) {
            GlyphQuad quad;
            quad.page = glyph->page;
            // Here y grows upwards while yOffset counts down from the line's top. With yOffset 4,
            // height 10 and scale 2, top is -8 and the quad's origin lies at -8 - 20 = -28.
            const float top = -float(glyph->yOffset) * s;
            quad.rect = {{penX + float(glyph->xOffset) * s, top - float(glyph->height) * s},
                         {float(glyph->width) * s, float(glyph->height) * s}};
            // The source stays in unscaled page pixels; scale affects only the placed rectangle.
            quad.source = {{float(glyph->x), float(glyph->y)},
                           {float(glyph->width), float(glyph->height)}};
            layout.quads.push_back(quad);
        }
        penX += float(glyph->xAdvance) * s;
        previous = id;
    }
    lines.back().width = penX;

    float widest = 0;
    for (const Line& line : lines)
        widest = std::max(widest, line.width);
    // A width of 0 or less aligns the lines within the widest one. Lines are not wrapped: one
    // wider than the box gets negative slack and, unless left-aligned, starts left of 0.
    const float boxWidth = options.width > 0 ? options.width : widest;
    layout.lineCount = static_cast<int>(lines.size());
    layout.size = {widest, lineHeight * float(lines.size())};
    for (size_t n = 0; n < lines.size(); ++n) {
        const size_t end = n + 1 < lines.size() ? lines[n + 1].firstQuad : layout.quads.size();
        const float slack = boxWidth - lines[n].width;
        const float dx = options.align == TextAlign::Left     ? 0
                         : options.align == TextAlign::Center ? slack / 2
                                                              : slack;
        // The block's bottom is y = 0. Three lines of height 20 make a block of 60, with tops at
        // 60, 40 and 20.
        const float lineTop = layout.size.height - lineHeight * float(n);
        for (size_t q = lines[n].firstQuad; q < end; ++q) {
            layout.quads[q].rect.origin.x += dx;
            layout.quads[q].rect.origin.y += lineTop;
        }
    }
    return layout;
}

} // namespace engine
