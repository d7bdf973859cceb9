// A picture's width and height read from its file header (PNG, TIFF, JPEG), so that a
// size nobody can draw is refused before a decoder allocates it. Other formats are not
// decoded at all: their headers go unread, and an SVG's size is whatever its text says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

struct HeaderSize {
    /// False when the bytes are none of the formats read here.
    bool known = false;
    /// 0 × 0 when the header is one of them but cut short or corrupt.
    long long width = 0;
    long long height = 0;
    /// Why the file must not reach the decoder (a PNG chunk running past the end of the
    /// file); nullptr when nothing is wrong.
    const char* problem = nullptr;
};

/// What the bytes look like when they are not a format read here ("an SVG", "a GIF", …).
const char* pictureFormatGuess(const std::vector<std::uint8_t>& bytes);

/// The size the header of `bytes` gives.
HeaderSize pictureHeaderSize(const std::vector<std::uint8_t>& bytes);

} // namespace engine
