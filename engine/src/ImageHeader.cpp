// Header sizes of the picture formats SDL2_image reads that a file may carry: PNG's IHDR,
// TIFF's first directory and JPEG's start-of-frame marker.
#include "ImageHeader.h"

namespace engine {
namespace {

// Reads width and height straight from a picture's leading bytes without decoding it.
// pictureHeaderSize picks the format by signature, then reads PNG fields in place or hands over to
// tiffSize or jpegSize. Those two walk directory entries or marker segments through readUint,
// which checks no bounds, so its callers test the length first. A recognised but unusable header
// comes back as known with 0 × 0.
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
    long long width = 0, height = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = ifd + 2 + i * 12;
        // Returning here drops a width already found, as the size is filled in after the loop.
        if (entry + 12 > b.size())
            return size;
        const std::uint32_t tag = readUint(b, entry, 2, big);
        const std::uint32_t type = readUint(b, entry + 2, 2, big);
        // A type 3 value takes the first two of the four value bytes: big-endian 640 is 02 80 00
        // 00, which would read as 41943040 in full.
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
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame)
            return {true, readUint(b, at + 7, 2, true), readUint(b, at + 5, 2, true)};
        // The length counts its own two bytes but not the marker's two: length 16 at offset 2
        // leads to 20.
        at += 2 + length;
    }
    return {true};
}

} // namespace

HeaderSize pictureHeaderSize(const std::vector<std::uint8_t>& b) {
    if (b.size() >= 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') {
        // The width sits at 16, after the 8-byte signature and the chunk's length and type, and
        // the height ends at 24.
        if (b.size() < 24)
            return {true};
        return {true, readUint(b, 16, 4, true), readUint(b, 20, 4, true)};
    }
    if (b.size() >= 8 && ((b[0] == 'M' && b[1] == 'M' && b[2] == 0 && b[3] == 42) ||
                          (b[0] == 'I' && b[1] == 'I' && b[2] == 42 && b[3] == 0)))
        return tiffSize(b);
    if (b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8)
        return jpegSize(b);
    return {};
}

} // namespace engine
