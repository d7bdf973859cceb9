// Header sizes of the picture formats the game decodes: PNG's IHDR, TIFF's first directory
// and JPEG's start-of-frame marker. A PNG's chunks are walked too: the decoder trusts their
// lengths, and one claiming gigabytes past the end of a 57-byte file keeps it reading forever.
#include "ImageHeader.h"

#include <algorithm>
#include <string>

namespace engine {
namespace {

// Takes the bytes most significant first in either order; little-endian walks them backwards, so
// 2A 00 reads as 0x002A, 42. Bounds are not checked here: callers must know that `at + size` lies
// inside the file.
std::uint32_t readUint(const std::vector<std::uint8_t>& b, std::size_t at, int size,
                       bool bigEndian) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) {
        const std::uint32_t byte = b[at + (bigEndian ? i : size - 1 - i)];
        value = (value << 8) | byte;
    }
    return value;
}

HeaderSize tiffSize(const std::vector<std::uint8_t>& b) {
    HeaderSize size{true};
    const bool big = b[0] == 'M';
    const std::size_t ifd = readUint(b, 4, 4, big);
    if (ifd + 2 > b.size())
        return size;
    const std::size_t count = readUint(b, ifd, 2, big);
    // Held apart from `size` until the whole directory is read, so one cut short gives 0 × 0 even
    // if its width was already found.
    long long width = 0, height = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = ifd + 2 + i * 12;
        if (entry + 12 > b.size())
            return size;
        const std::uint32_t tag = readUint(b, entry, 2, big);
        const std::uint32_t type = readUint(b, entry + 2, 2, big);
        // A 16-bit value (type 3) fills the first two of the field's four bytes. Read as four, a
        // big-endian 640 (02 80 00 00) would come out as 41943040.
        const std::uint32_t value =
            type == 3 ? readUint(b, entry + 8, 2, big) : readUint(b, entry + 8, 4, big);
        if (tag == 256)
            width = value;
        else if (tag == 257)
            height = value;
    }
    size.width = width;
    size.height = height;
    return size;
}

HeaderSize jpegSize(const std::vector<std::uint8_t>& b) {
    std::size_t at = 2;
    while (at + 9 < b.size()) {
        if (b[at] != 0xFF)
            break;
        const std::uint8_t marker = b[at + 1];
        const std::size_t length = readUint(b, at + 2, 2, true);
        // C4, C8 and CC lie in the range but start no frame, so they are stepped over like other
        // segments.
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        // Length (2 bytes) and precision (1) follow the marker, then the height at 5 and the width
        // at 7; the loop's bound keeps them all readable.
        if (startOfFrame)
            return {true, readUint(b, at + 7, 2, true), readUint(b, at + 5, 2, true)};
        // The length counts its own two bytes but not the marker's. Even a length of 0 moves `at`
        // on, so the loop ends.
        at += 2 + length;
    }
    return {true};
}

// Every chunk's length, type and CRC inside the file, up to IEND (or the end of the file).
const char* pngChunkProblem(const std::vector<std::uint8_t>& b) {
    std::size_t at = 8;
    while (at < b.size()) {
        if (b.size() - at < 12)
            return "its last chunk is cut short";
        const std::uint32_t length = readUint(b, at, 4, true);
        // Subtracting cannot wrap, since the check above left at least 12 bytes for length, type
        // and CRC. In a 57-byte file the first chunk, at 8, may hold at most 57 - 8 - 12 = 37
        // bytes.
        if (length > 0x7fffffffu || length > b.size() - at - 12)
            return "a chunk claims more bytes than the file holds";
        if (b[at + 4] == 'I' && b[at + 5] == 'E' && b[at + 6] == 'N' && b[at + 7] == 'D')
            return nullptr;
        at += 12 + std::size_t(length);
    }
    return nullptr;
}

bool startsWith(const std::vector<std::uint8_t>& b, const char* text, std::size_t at = 0) {
    for (std::size_t i = 0; text[i]; ++i)
        if (at + i >= b.size() || b[at + i] != std::uint8_t(text[i]))
            return false;
    return true;
}

} // namespace

const char* pictureFormatGuess(const std::vector<std::uint8_t>& b) {
    if (startsWith(b, "GIF8"))
        return "a GIF";
    if (startsWith(b, "BM"))
        return "a BMP";
    if (startsWith(b, "RIFF") && startsWith(b, "WEBP", 8))
        return "a WEBP";
    const std::string head(b.begin(),
                           b.begin() + std::ptrdiff_t(std::min<std::size_t>(b.size(), 4096)));
    if (head.find("<svg") != std::string::npos || head.find("<?xml") != std::string::npos)
        return "an SVG";
    if (head.find("XPM") != std::string::npos)
        return "an XPM";
    return "an unknown format";
}

HeaderSize pictureHeaderSize(const std::vector<std::uint8_t>& b) {
    if (b.size() >= 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') {
        // The height ends at byte 23; a shorter file is still known as a PNG, with size 0 × 0.
        if (b.size() < 24)
            return {true};
        return {true, readUint(b, 16, 4, true), readUint(b, 20, 4, true), pngChunkProblem(b)};
    }
    if (b.size() >= 8 && ((b[0] == 'M' && b[1] == 'M' && b[2] == 0 && b[3] == 42) ||
                          (b[0] == 'I' && b[1] == 'I' && b[2] == 42 && b[3] == 0)))
        return tiffSize(b);
    if (b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8)
        return jpegSize(b);
    return {};
}

} // namespace engine
