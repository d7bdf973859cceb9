// Reads Particle Designer plists: XML through tinyxml2, embedded textures through base64,
// zlib and the picture decoder. Files come from outside, so every value is checked and
// anything odd becomes a warning on the data rather than a failure.
#include "engine/ParticleData.h"

#include "ImageHeader.h"
#include "ReadFile.h"
#include "engine/EventLog.h"
#include "engine/Log.h"

#include <tinyxml2.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <variant>

namespace engine {
namespace {

// Far above any real effect (the largest we know holds 500), low enough that a corrupt
// count cannot exhaust memory.
constexpr int kMaxParticlesCap = 10000;
// Inflated embedded pictures and decoded sizes are bounded for the same reason.
constexpr std::size_t kMaxInflatedBytes = 32u << 20;
// Handed to readBoundedFile as the most a plist file may hold. It does not bound text given
// straight to parseParticlePlist.
constexpr std::size_t kMaxPlistBytes = 16u << 20;

constexpr int kGlSrcAlphaSaturate = 0x0308;

// The one value that follows a <key>: numbers and flags as double, text as string, and
// for any other element only its name (to say what was found instead).
struct PlistValue {
    // Stays monostate when the element held neither a readable number nor text; `otherElement` is
    // then set. Both strings own their characters, so a value outlives the XML document it came
    // from.
    std::variant<std::monostate, double, std::string> value;
    std::string otherElement;
};

using PlistDict = std::map<std::string, PlistValue>;

// Succeeds when the whole text is one number, with white space allowed on both sides: " 12 " gives
// 12, while "12px" and "" fail and leave `out` untouched. strtod also takes "inf" and "nan", so
// callers must check the range themselves.
bool parseNumber(const char* text, double& out) {
    if (!text)
        return false;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // strtod sets `end` back to the start when it found no digits, which tells an empty or wordy
    // text from a real 0.
    if (end == text)
        return false;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')
        ++end;
    if (*end != '\0')
        return false;
    out = value;
    return true;
}

// Never fails: an element that cannot be used is described in `otherElement`, and whoever looks
// the key up decides whether that deserves a warning.
PlistValue readValue(const tinyxml2::XMLElement& element) {
    const std::string tag = element.Name();
    PlistValue result;
    if (tag == "real" || tag == "integer") {
        double number = 0;
        if (parseNumber(element.GetText(), number))
            result.value = number;
        else
            result.otherElement = "unreadable <" + tag + ">";
    } else if (tag == "true" || tag == "false") {
        result.value = tag == "true" ? 1.0 : 0.0;
    } else if (tag == "string" || tag == "data") {
        // GetText gives null for an empty element, and building a std::string from null is
        // undefined, so <string/> becomes an empty text.
        const char* text = element.GetText();
        result.value = std::string(text ? text : "");
    } else {
        result.otherElement = "<" + tag + ">";
    }
    return result;
}

// Collects the top-level dict; the last of duplicate keys wins.
bool readDict(std::string_view text, PlistDict& dict, std::vector<std::string>& warnings) {
    // Checked before the XML parser sees the bytes, so that the warning can say what to do about
    // the file instead of reporting a syntax error.
    if (text.substr(0, 8) == "bplist00") {
        warnings.push_back("binary property lists are not supported; save the effect as XML");
        return false;
    }
    tinyxml2::XMLDocument document;
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        warnings.push_back(std::string("not readable XML: ") + document.ErrorStr());
        return false;
    }
    const tinyxml2::XMLElement* root = document.RootElement();
    const tinyxml2::XMLElement* top =
        root && std::string_view(root->Name()) == "plist" ? root->FirstChildElement() : nullptr;
    if (!top || std::string_view(top->Name()) != "dict") {
        warnings.push_back("not a property list holding a dict");
        return false;
    }
    // A plist dict is a flat row of siblings, <key> then value, so a good pair moves two elements
    // on. The two broken cases below move one, which lets the reading fall back into step at the
    // next <key>.
    for (const tinyxml2::XMLElement* key = top->FirstChildElement(); key;) {
        const tinyxml2::XMLElement* value = key->NextSiblingElement();
        if (std::string_view(key->Name()) != "key") {
            warnings.push_back(std::string("unexpected <") + key->Name() + "> in the dict");
            key = value;
            continue;
        }
        const std::string name = key->GetText() ? key->GetText() : "";
        // With <key>a</key><key>b</key><real>1</real>, "a" is reported as having no value and "b"
        // is read next as a key, rather than being swallowed as the value of "a".
        if (!value || std::string_view(value->Name()) == "key") {
            warnings.push_back("key \"" + name + "\" has no value");
            key = value;
            continue;
        }
        dict[name] = readValue(*value);
        key = value->NextSiblingElement();
    }
    return true;
}

// Applies the numeric and flag keys; each setter receives a finite value that fits a float.
using NumberSetter = std::function<void(ParticleData&, float)>;

// The one table of numeric keys: applyDict walks it to set fields and again to tell known keys
// from unknown ones, so a key added here needs no second entry. Setters run in this table's order,
// not the file's, and a key absent from the file leaves its field at the default.
const std::vector<std::pair<const char*, NumberSetter>>& numberKeys() {
    static const std::vector<std::pair<const char*, NumberSetter>> keys = {
        {"duration", [](ParticleData& d, float v) { d.durationSeconds = v; }},
        {"particleLifespan", [](ParticleData& d, float v) { d.lifeSeconds.base = v; }},
        {"particleLifespanVariance", [](ParticleData& d, float v) { d.lifeSeconds.variance = v; }},
        {"angle", [](ParticleData& d, float v) { d.angleDegrees.base = v; }},
        {"angleVariance", [](ParticleData& d, float v) { d.angleDegrees.variance = v; }},
        {"sourcePositionx", [](ParticleData& d, float v) { d.sourcePosition.x = v; }},
        {"sourcePositiony", [](ParticleData& d, float v) { d.sourcePosition.y = v; }},
        {"sourcePositionVariancex", [](ParticleData& d, float v) { d.sourcePositionVariance.x = v; }},
        {"sourcePositionVariancey", [](ParticleData& d, float v) { d.sourcePositionVariance.y = v; }},
        {"startParticleSize", [](ParticleData& d, float v) { d.startSize.base = v; }},
        {"startParticleSizeVariance", [](ParticleData& d, float v) { d.startSize.variance = v; }},
        {"finishParticleSize", [](ParticleData& d, float v) { d.finishSize.base = v; }},
        {"finishParticleSizeVariance", [](ParticleData& d, float v) { d.finishSize.variance = v; }},
        {"startColorRed", [](ParticleData& d, float v) { d.startColor.base.r = v; }},
        {"startColorGreen", [](ParticleData& d, float v) { d.startColor.base.g = v; }},
        {"startColorBlue", [](ParticleData& d, float v) { d.startColor.base.b = v; }},
        {"startColorAlpha", [](ParticleData& d, float v) { d.startColor.base.a = v; }},
        {"startColorVarianceRed", [](ParticleData& d, float v) { d.startColor.variance.r = v; }},
        {"startColorVarianceGreen", [](ParticleData& d, float v) { d.startColor.variance.g = v; }},
        {"startColorVarianceBlue", [](ParticleData& d, float v) { d.startColor.variance.b = v; }},
        {"startColorVarianceAlpha", [](ParticleData& d, float v) { d.startColor.variance.a = v; }},
        {"finishColorRed", [](ParticleData& d, float v) { d.finishColor.base.r = v; }},
        {"finishColorGreen", [](ParticleData& d, float v) { d.finishColor.base.g = v; }},
        {"finishColorBlue", [](ParticleData& d, float v) { d.finishColor.base.b = v; }},
        {"finishColorAlpha", [](ParticleData& d, float v) { d.finishColor.base.a = v; }},
        {"finishColorVarianceRed", [](ParticleData& d, float v) { d.finishColor.variance.r = v; }},
        {"finishColorVarianceGreen", [](ParticleData& d, float v) { d.finishColor.variance.g = v; }},
        {"finishColorVarianceBlue", [](ParticleData& d, float v) { d.finishColor.variance.b = v; }},
        {"finishColorVarianceAlpha", [](ParticleData& d, float v) { d.finishColor.variance.a = v; }},
        {"rotationStart", [](ParticleData& d, float v) { d.rotationStartDegrees.base = v; }},
        {"rotationStartVariance", [](ParticleData& d, float v) { d.rotationStartDegrees.variance = v; }},
        {"rotationEnd", [](ParticleData& d, float v) { d.rotationEndDegrees.base = v; }},
        {"rotationEndVariance", [](ParticleData& d, float v) { d.rotationEndDegrees.variance = v; }},
        {"speed", [](ParticleData& d, float v) { d.speed.base = v; }},
        {"speedVariance", [](ParticleData& d, float v) { d.speed.variance = v; }},
        {"gravityx", [](ParticleData& d, float v) { d.gravity.x = v; }},
        {"gravityy", [](ParticleData& d, float v) { d.gravity.y = v; }},
        {"radialAcceleration", [](ParticleData& d, float v) { d.radialAcceleration.base = v; }},
        {"radialAccelVariance", [](ParticleData& d, float v) { d.radialAcceleration.variance = v; }},
        {"tangentialAcceleration", [](ParticleData& d, float v) { d.tangentialAcceleration.base = v; }},
        {"tangentialAccelVariance", [](ParticleData& d, float v) { d.tangentialAcceleration.variance = v; }},
        {"rotationIsDir", [](ParticleData& d, float v) { d.rotationIsDir = v != 0; }},
        {"maxRadius", [](ParticleData& d, float v) { d.maxRadius.base = v; }},
        {"maxRadiusVariance", [](ParticleData& d, float v) { d.maxRadius.variance = v; }},
        {"minRadius", [](ParticleData& d, float v) { d.minRadius.base = v; }},
        {"minRadiusVariance", [](ParticleData& d, float v) { d.minRadius.variance = v; }},
        {"rotatePerSecond", [](ParticleData& d, float v) { d.rotatePerSecond.base = v; }},
        {"rotatePerSecondVariance", [](ParticleData& d, float v) { d.rotatePerSecond.variance = v; }},
        {"emitterType",
         [](ParticleData& d, float v) {
             // Compared as floats, so a fraction such as 0.5 counts as unknown too; it is reported
             // and then played as gravity.
             if (v != 0 && v != 1)
                 d.warnings.push_back(format("emitterType %g is unknown; playing gravity mode", v));
             d.mode = v == 1 ? EmitterMode::Radial : EmitterMode::Gravity;
         }},
        {"positionType",
         [](ParticleData& d, float v) {
             if (v != 0 && v != 1 && v != 2)
                 d.warnings.push_back(format("positionType %g is unknown; playing free", v));
             d.positionType = v == 1   ? ParticlePositionType::Relative
                              : v == 2 ? ParticlePositionType::Grouped
                                       : ParticlePositionType::Free;
         }},
        {"maxParticles",
         [](ParticleData& d, float v) {
             // Clamped rather than refused: 12000 plays as 10000 and -5 as 0, each with a warning.
             // The cast comes after both bounds, so it cannot overflow, and it drops any fraction:
             // 12.9 gives 12.
             if (v < 0 || v > kMaxParticlesCap)
                 d.warnings.push_back(format("maxParticles %g is out of range; using %d", v,
                                             v < 0 ? 0 : kMaxParticlesCap));
             d.maxParticles = v < 0 ? 0 : v > kMaxParticlesCap ? kMaxParticlesCap : static_cast<int>(v);
         }},
        {"yCoordFlipped",
         [](ParticleData& d, float v) {
             // The field ends up as exactly 1 or -1 whatever the file says; a 0, for example, is
             // reported and becomes 1.
             if (v != 1 && v != -1)
                 d.warnings.push_back(format("yCoordFlipped %g is neither 1 nor -1; using 1", v));
             d.yCoordFlipped = v == -1 ? -1.0f : 1.0f;
         }},
        {"emissionRate",
         [](ParticleData& d, float v) {
             // A negative rate leaves `emissionRate` unset, so emissionRatePerSecond works one out
             // from the particle count and lifespan. A rate of 0 is accepted and stored as it is.
             if (v < 0)
                 d.warnings.push_back(format("emissionRate %g is negative; ignored", v));
             else
                 d.emissionRate = v;
         }},
    };
    return keys;
}

// The OpenGL values: 0 is GL_ZERO, 1 is GL_ONE, and 0x0300 to 0x0308 run from GL_SRC_COLOR to
// GL_SRC_ALPHA_SATURATE. The constant-colour factors lie outside and are refused.
bool isBlendFactor(int value) {
    return value == 0 || value == 1 || (value >= 0x0300 && value <= 0x0308);
}

int readBlendFactor(const PlistDict& dict, const char* key, int fallback, ParticleData& data) {
    const auto found = dict.find(key);
    if (found == dict.end())
        return fallback;
    // Null when the key holds text or another element. The range test that follows is written as a
    // negated "inside", so that a NaN, for which every comparison is false, is refused as well.
    const double* number = std::get_if<double>(&found->second.value);
    // The range check comes first: casting an out-of-range double to int is undefined.
    if (!number || !(*number >= 0 && *number <= kGlSrcAlphaSaturate) ||
        *number != std::floor(*number) || !isBlendFactor(static_cast<int>(*number))) {
        data.warnings.push_back(std::string(key) + " is not a blend factor; using the default");
        return fallback;
    }
    const int factor = static_cast<int>(*number);
    if (factor == kGlSrcAlphaSaturate) {
        // The renderer's blend modes cannot saturate; plain source alpha is the nearest look.
        data.warnings.push_back(std::string(key) + " SRC_ALPHA_SATURATE is drawn as SRC_ALPHA");
        return kGlSrcAlpha;
    }
    return factor;
}

// White space is skipped wherever it stands, since plists wrap their data over lines, and the
// first '=' ends the reading. Any other character outside the alphabet rejects the whole text. An
// empty text gives an empty vector, not nullopt.
std::optional<std::vector<std::uint8_t>> decodeBase64(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    std::uint32_t buffer = 0;
    int bits = 0;
    for (const char c : text) {
        int value;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        else if (c == '+')
            value = 62;
        else if (c == '/')
            value = 63;
        else if (c == '=')
            break;
        else if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        else
            return std::nullopt;
        // Bits already written out drift up and off the top of the 32-bit buffer; that does no
        // harm, as no more than the lowest 12 are still needed.
        buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
        bits += 6;
        // Each character adds six bits and a byte leaves as soon as eight are waiting. For "TW",
        // 19 and 22 make 19 * 64 + 22 = 1238 in 12 bits; shifted right by 4 that is 77, 'M', and 4
        // bits wait for the next character. Bits left at the end are padding and are dropped.
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<std::uint8_t>(buffer >> bits));
        }
    }
    return bytes;
}

// gzip or zlib (inflate detects which); nullopt when the stream is broken or too large.
std::optional<std::vector<std::uint8_t>> inflateBytes(const std::vector<std::uint8_t>& in) {
    // Zeroed because inflateInit2 reads the allocator fields, where null selects zlib's own.
    z_stream stream{};
    // 15 allows the largest window, 32 KB, and adding 32 turns on the detection of the gzip or
    // zlib header.
    if (inflateInit2(&stream, 15 + 32) != Z_OK)
        return std::nullopt;
    std::vector<std::uint8_t> out;
    std::uint8_t chunk[16384];
    // zlib declares its input pointer without const by default, but inflate does not write through
    // it.
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    int status = Z_OK;
    // The size is tested between chunks, so a tiny stream that expands enormously stops at most
    // one chunk (16384 bytes) past the limit.
    while (status == Z_OK && out.size() <= kMaxInflatedBytes) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        // Leaves the loop rather than the function, so that inflateEnd below still frees zlib's
        // state.
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        out.insert(out.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)
            break; // truncated: no more input, no more output
    }
    inflateEnd(&stream);
    // Z_STREAM_END comes once the stream is complete and its checksum has matched; whatever a
    // broken stream gave before that is thrown away.
    if (status != Z_STREAM_END || out.size() > kMaxInflatedBytes)
        return std::nullopt;
    return out;
}

// Takes the text through base64, inflation if it is compressed, the header's size check and then
// the decoder. The first step that fails adds one warning and returns null.
ImagePtr decodeEmbedded(const std::string& text, std::vector<std::string>& warnings) {
    std::optional<std::vector<std::uint8_t>> bytes = decodeBase64(text);
    if (!bytes || bytes->size() < 2) {
        warnings.push_back("textureImageData is not base64");
        return nullptr;
    }
    // Refers into `bytes`, so it must not be used once `bytes` is assigned below. Passing it to
    // inflateBytes is fine, because the assignment happens after that call has returned.
    const auto& raw = *bytes;
    const bool gzip = raw[0] == 0x1F && raw[1] == 0x8B;
    // A zlib header's two bytes, read as one big-endian number, are a multiple of 31: 78 9C is
    // 30876 = 31 * 996. None of the picture formats accepted below starts with this or with gzip's
    // 1F 8B, so uncompressed pictures pass straight on.
    const bool zlib = raw[0] == 0x78 && ((raw[0] << 8) | raw[1]) % 31 == 0;
    if (gzip || zlib) {
        bytes = inflateBytes(raw);
        if (!bytes) {
            warnings.push_back("textureImageData does not inflate");
            return nullptr;
        }
    }
    const HeaderSize size = pictureHeaderSize(*bytes);
    if (!size.known) {
        warnings.push_back("textureImageData is not a PNG, TIFF or JPEG picture");
        return nullptr;
    }
    // A header that is recognised but cut short reports 0 × 0, so the lower bound catches it along
    // with pictures that really claim no size.
    if (size.width <= 0 || size.height <= 0 || size.width > maxImageSide() ||
        size.height > maxImageSide()) {
        warnings.push_back("textureImageData has an unreadable or oversized picture header");
        return nullptr;
    }
    std::shared_ptr<Image> image = decodeImage(*bytes);
    if (!image || image->empty()) {
        warnings.push_back("textureImageData does not decode");
        return nullptr;
    }
    return image;
}

// A picture file beside the effect comes first; the embedded one is used when no file is named,
// the name is refused, or the file is missing or gives an empty picture. Returns null when neither
// works, and parseParticlePlist then puts an empty image in its place.
ImagePtr loadTexture(const PlistDict& dict, const std::string& directory, ParticleData& data) {
    if (!data.textureFileName.empty() && !staysInFolder(data.textureFileName)) {
        data.warnings.push_back("textureFileName \"" + data.textureFileName +
                                "\" leaves the effect's folder; ignored");
    } else if (!data.textureFileName.empty()) {
        const std::string name =
            directory.empty() ? data.textureFileName : directory + "/" + data.textureFileName;
        // With an error_code, is_regular_file answers false instead of throwing when the path
        // cannot be examined. A missing file is not reported here, as the embedded picture may
        // still serve.
        std::error_code error;
        if (std::filesystem::is_regular_file(assetPath(name), error)) {
            ImagePtr image = PictureCache::shared().get(name);
            if (image && !image->empty())
                return image;
        }
    }
    const auto embedded = dict.find("textureImageData");
    if (embedded != dict.end()) {
        // <data> and <string> both arrive as text, so either can carry the picture; any other
        // element is passed over like an absent key.
        const std::string* text = std::get_if<std::string>(&embedded->second.value);
        if (text && !text->empty())
            return decodeEmbedded(*text, data.warnings);
    }
    return nullptr;
}

// Fills `data` from the dict, skipping each bad value with a warning so that one wrong key does
// not cost the whole effect.
void applyDict(const PlistDict& dict, const std::string& directory, ParticleData& data) {
    for (const auto& [key, setter] : numberKeys()) {
        const auto found = dict.find(key);
        if (found == dict.end())
            continue;
        const double* number = std::get_if<double>(&found->second.value);
        if (!number) {
            // readValue leaves `otherElement` empty just for numbers and text, so empty here means
            // text. <string>5</string> under "speed" gives "speed holds text, not a number;
            // ignored".
            data.warnings.push_back(
                std::string(key) + " holds " +
                (found->second.otherElement.empty() ? "text" : found->second.otherElement) +
                ", not a number; ignored");
            continue;
        }
        // Not only inf and nan stop here: 1e39 is a finite double but beyond the largest float,
        // about 3.4e38, and converting it would be undefined.
        if (!std::isfinite(*number) || std::fabs(*number) > std::numeric_limits<float>::max()) {
            data.warnings.push_back(std::string(key) + " is not a finite number; ignored");
            continue;
        }
        setter(data, static_cast<float>(*number));
    }
    // A key that is absent and one that holds something other than text both give an empty string,
    // without a warning.
    const auto text = [&](const char* key) {
        const auto found = dict.find(key);
        const std::string* value =
            found == dict.end() ? nullptr : std::get_if<std::string>(&found->second.value);
        return value ? *value : std::string();
    };
    data.name = text("configName");
    data.textureFileName = text("textureFileName");
    // The field's present value is passed as the fallback, so the defaults stay in ParticleData
    // alone.
    data.blend.source = readBlendFactor(dict, "blendFuncSource", data.blend.source, data);
    data.blend.destination =
        readBlendFactor(dict, "blendFuncDestination", data.blend.destination, data);
    // Must follow the assignment of textureFileName above, which loadTexture reads from `data`
    // rather than from the dict.
    data.texture = loadTexture(dict, directory, data);

    // Keys the player ignores, named so that a file relying on them does not fail silently.
    static const char* const kOtherKeys[] = {"configName",           "textureFileName",
                                             "textureImageData",     "blendFuncSource",
                                             "blendFuncDestination", "absolutePosition"};
    // Gathered into one warning however many there are, in alphabetical order because the dict is
    // a sorted map.
    std::string unknown;
    for (const auto& entry : dict) {
        const std::string& key = entry.first;
        // Numeric keys are recognised through their table; a key read in any other way has to be
        // listed in kOtherKeys, or files using it are told that it is ignored.
        const bool known = std::any_of(numberKeys().begin(), numberKeys().end(),
                                       [&](const auto& number) { return key == number.first; }) ||
                           std::any_of(std::begin(kOtherKeys), std::end(kOtherKeys),
                                       [&](const char* other) { return key == other; });
        if (!known)
            unknown += (unknown.empty() ? "" : ", ") + key;
    }
    if (!unknown.empty())
        data.warnings.push_back("unknown keys ignored: " + unknown);
}

} // namespace

// A rate given by the file wins, even 0. Otherwise it is the rate that keeps the effect full: 40
// particles living 2 seconds each need 40 / 2 = 20 a second.
float ParticleData::emissionRatePerSecond() const {
    if (emissionRate)
        return *emissionRate;
    // Avoids dividing by zero or giving a negative rate. Callers have to cope with infinity.
    if (lifeSeconds.base <= 0)
        return std::numeric_limits<float>::infinity();
    return static_cast<float>(maxParticles) / lifeSeconds.base;
}

// `blend` keeps the factors as read, and the change is made on a copy for drawing. A source of 1
// (GL_ONE) becomes kGlSrcAlpha, so a particle's alpha scales the colour it adds; the destination
// factor is left alone.
BlendFunc ParticleData::drawBlend() const {
    BlendFunc result = blend;
    if (result.source == 1)
        result.source = kGlSrcAlpha;
    return result;
}

// `directory` is where textureFileName is looked up, and empty means that the name is used as it
// stands. Text that cannot be read still gives usable data: defaults, `loaded` false, the reason
// in `warnings` and a texture that is not null.
ParticleData parseParticlePlist(std::string_view text, const std::string& directory) {
    ParticleData data;
    PlistDict dict;
    data.loaded = readDict(text, dict, data.warnings);
    if (data.loaded)
        applyDict(dict, directory, data);
    if (!data.texture) {
        // An effect without particles draws nothing, so its missing picture is not worth a
        // warning.
        if (data.maxParticles > 0)
            data.warnings.push_back(
                "no texture: neither textureFileName nor textureImageData gives a picture");
        // An empty image instead of null, so that users of the data need no null check.
        data.texture = std::make_shared<Image>();
    }
    return data;
}

ParticleData loadParticleFile(const std::string& name) {
    std::string text;
    const ReadOutcome outcome = readBoundedFile(assetPath(name), kMaxPlistBytes, text);
    ParticleData data;
    const bool missing = outcome != ReadOutcome::Read;
    // Lives as long as the program. Loading the same effect again still reads and parses the file,
    // but the event and the log lines appear for the first load of each name alone.
    static std::map<std::string, bool> reported;
    const bool first = reported.emplace(name, true).second;
    if (first)
        EventLog::shared().record("asset",
                                  {{"kind", "particles"}, {"file", name}, {"missing", missing}});
    if (missing) {
        data.warnings.push_back(outcome == ReadOutcome::TooLarge ? "file is too large"
                                                                 : "file is missing");
        // parseParticlePlist is not called on this path, so the promise of a texture that is not
        // null has to be kept here too.
        data.texture = std::make_shared<Image>();
    } else {
        // "effects/fire.plist" gives "effects" and "fire.plist" gives an empty directory. For a
        // slash at position 0 the slash itself is kept, since an empty result would read as no
        // directory at all.
        const std::size_t slash = name.find_last_of('/');
        data = parseParticlePlist(text, slash == std::string::npos
                                            ? std::string()
                                            : name.substr(0, slash == 0 ? 1 : slash));
    }
    // The warnings also stay on the returned data, so a caller can still see them on later loads,
    // when nothing is logged.
    if (first)
        for (const std::string& warning : data.warnings)
            log("warning: particle effect \"%s\": %s", name.c_str(), warning.c_str());
    return data;
}

} // namespace engine
