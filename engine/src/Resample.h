// Pictures made again at the size they are drawn: a large picture drawn scaled, in the same
// place frame after frame, is filtered once on the CPU into a picture of one texel per pixel
// it covers, which the GPU then samples nearest. Each texel is what linear filtering gives at
// that pixel's centre, so the frame differs from filtering the original by rounding alone.
#pragma once

#include "Occlusion.h"

#include "engine/Image.h"

#include <memory>

namespace engine {

/// The texels a resample reads, copied so that a worker can filter them while the picture
/// itself lives on (or changes) on the main thread.
struct ResampleSource {
    int width = 0, height = 0;
    /// The box of the picture `rgba` holds: what it stores, cut to what the resample reads
    /// (texels outside it read as transparent black, and only stored ones are ever read so).
    PixelBox stored;
    std::vector<std::uint8_t> rgba;
};

/// The texels of `image` that resampleForPixels() reads for the same quad and pixels (those
/// filtering reaches, a texel round them), not the whole picture.
ResampleSource resampleSourceOf(const Image& image, const UprightQuad& quad, int left, int top,
                                int columns, int rows);

/// The `columns` × `rows` picture whose texel (i, j) is the source filtered linearly (edges
/// clamped, texels it does not store transparent black) where `quad` (in pixels, texture
/// coordinates as fractions of the source) puts the centre of pixel (left + i, top + j).
/// Its coverage is measured.
std::shared_ptr<Image> resampleForPixels(const ResampleSource& source, const UprightQuad& quad,
                                         int left, int top, int columns, int rows);

} // namespace engine
