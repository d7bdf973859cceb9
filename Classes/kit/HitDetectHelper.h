// Pixel-accurate hit testing: does a finger lie on the painted part of a picture, not merely
// inside its rectangle? The node is drawn alone into a one-pixel target placed so that the
// touched point lands on that pixel, and the pixel is read back. The drawing is done on the
// CPU from the pictures' own pixels, so it costs no more than a few texel reads.
#pragma once

#include "engine/Node.h"
#include "engine/OnePixelTarget.h"
#include "engine/Touch.h"

#include <cstdint>
#include <memory>

class HitDetectHelper final {
public:
    /// Draws nothing: drawn after the node under test, it reads back the target's pixel.
    class HitDetectHelperNode : public engine::Node {
    public:
        /// A node reading pixel `point` of the target, nothing read yet; null if set-up fails.
        static std::shared_ptr<HitDetectHelperNode> create(engine::Vec2 point);
        bool init(engine::Vec2 point);
        ~HitDetectHelperNode() override = default;

        std::string className() const override { return "HitDetectHelperNode"; }
        /// Reads the pixel when drawn into a one-pixel target; other renderers keep no
        /// pixels to read, so nothing is read there.
        void draw(engine::Renderer& renderer, const engine::Affine& world,
                  engine::Color4 displayed) override;

        virtual bool getPixelRead() const { return pixelRead; }
        virtual void setPixelRead(bool read) { pixelRead = read; }
        virtual engine::Vec2 getPixelPoint() const { return pixelPoint; }
        virtual void setPixelPoint(engine::Vec2 point) { pixelPoint = point; }

        /// Nothing read, pixel all zero.
        void reset();
        /// Reads pixel (pixelPoint, truncated toward zero) of `target` as RGBA; a pixel
        /// outside its one pixel reads as zero. Marks the pixel read.
        void readPixel(const engine::OnePixelTarget& target);
        /// Channel 0 red … 3 alpha. Above 3: logs "Out of bounds." and gives 0. Before a
        /// read: logs "Pixel not read yet." and gives the reset value.
        std::uint8_t getPixelValue(int index) const;

    private:
        std::uint8_t pixel[4] = {0, 0, 0, 0};
        bool pixelRead = false;
        engine::Vec2 pixelPoint;
    };

    /// The test the game calls: the rectangle first; with a margin the rectangle alone
    /// decides, otherwise the painted pixels do. `touch` is in design points (y up).
    static bool hitTest(engine::Node& node, const engine::Touch& touch, float extraWidth,
                        float extraHeight);
    /// Whether the touch lies in (0, 0, content width + extraWidth, content height +
    /// extraHeight) of the node's own space, edges included: the margin grows the box to
    /// the right and upward only.
    static bool hitTestJustBounds(engine::Node& node, const engine::Touch& touch, float extraWidth,
                                  float extraHeight);
    /// Whether any channel is non-zero at the touched point of the node drawn alone, with
    /// its children, its own opacity and tint and no parent transform. The node's
    /// position, anchor, rotation, skew and scale are restored afterwards.
    static bool hitTestJustPixels(engine::Node& node, const engine::Touch& touch);

    /// The shared target and read-back node; null until the first pixel test.
    static const engine::OnePixelTarget* sharedRenderTexture() { return _sharedRenderTexture; }
    static HitDetectHelperNode* helperNode() { return _helperNode.get(); }

private:
    // Made by the first pixel test and kept for the whole run.
    static engine::OnePixelTarget* _sharedRenderTexture;
    static std::shared_ptr<HitDetectHelperNode> _helperNode;
};
