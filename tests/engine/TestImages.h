// Pictures made in memory for tests: one colour all over.
#pragma once

#include "engine/Image.h"
#include "engine/Types.h"

#include <cstddef>
#include <memory>

namespace enginetest {

/// A `width` × `height` picture in one colour (opaque white unless told otherwise).
inline std::shared_ptr<engine::Image> solidImage(int width, int height, engine::Color4 color = {}) {
    auto image = std::make_shared<engine::Image>();
    image->width = width;
    image->height = height;
    image->rgba.reserve(std::size_t(width) * height * 4);
    for (int n = 0; n < width * height; ++n)
        image->rgba.insert(image->rgba.end(), {color.r, color.g, color.b, color.a});
    return image;
}

} // namespace enginetest
