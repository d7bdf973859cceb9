// Pictures made in memory for tests: one colour all over.
#pragma once

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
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

/// Four 12 × 8 pictures overlapping in a 32 × 32 area, tinted, faded, one turned by 90°, drawn
/// with plain alpha, additive and multiply blending: a scene to compare two renderers on.
inline engine::NodePtr overlappingPictures() {
    auto root = engine::Node::create();
    auto add = [&](engine::Color4 colour, engine::Vec2 at, std::uint8_t opacity,
                   engine::Color3 tint, engine::BlendFunc blend, float rotation) {
        auto sprite = engine::Sprite::createWithImage(solidImage(12, 8, colour));
        sprite->setPosition(at);
        sprite->setOpacity(opacity);
        sprite->setColor(tint);
        sprite->setBlendFunc(blend);
        sprite->setRotation(rotation);
        root->addChild(sprite);
    };
    add({200, 40, 40, 255}, {10, 10}, 255, {255, 255, 255}, {}, 0);
    add({40, 200, 40, 180}, {18, 12}, 128, {255, 128, 255}, {}, 0);
    add({40, 40, 250, 255}, {14, 18}, 200, {255, 255, 255}, {0x0302, 1}, 90);
    add({250, 250, 250, 255}, {24, 24}, 255, {90, 90, 90}, {0x0306, 0x0303}, 0);
    return root;
}

} // namespace enginetest
