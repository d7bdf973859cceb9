// The pixel test moves the node so that the touched point of its own space sits on the
// target's one pixel, with no rotation, skew or scale left: whatever the node looks like on
// screen, the pixel read is the one the finger is on. Everything moved is put back.
#include "kit/HitDetectHelper.h"

#include "engine/Log.h"

engine::OnePixelTarget* HitDetectHelper::_sharedRenderTexture = nullptr;
std::shared_ptr<HitDetectHelper::HitDetectHelperNode> HitDetectHelper::_helperNode;

namespace {

// Each text is passed to logOnce as both key and message, so the two places that report an unread
// pixel share one key.
const char* const kPixelNotRead = "Pixel not read yet.";
const char* const kOutOfBounds = "Out of bounds.";
// The design point the target's pixel shows.
const engine::Vec2 kVisibleOrigin{0, 0};

} // namespace

std::shared_ptr<HitDetectHelper::HitDetectHelperNode>
HitDetectHelper::HitDetectHelperNode::create(engine::Vec2 point) {
    auto node = std::make_shared<HitDetectHelperNode>();
    return node->init(point) ? node : nullptr;
}

bool HitDetectHelper::HitDetectHelperNode::init(engine::Vec2 point) {
    reset();
    pixelPoint = point;
    return true;
}

// The world transform and colour are ignored because the node paints nothing. Being drawn is only
// the signal to read, and with another kind of renderer the cast gives null and pixelRead stays as
// it was.
void HitDetectHelper::HitDetectHelperNode::draw(engine::Renderer& renderer, const engine::Affine&,
                                                engine::Color4) {
    if (const auto* target = dynamic_cast<const engine::OnePixelTarget*>(&renderer))
        readPixel(*target);
}

void HitDetectHelper::HitDetectHelperNode::reset() {
    // The helper node is reused between tests and getPixelValue() hands out the stored bytes even
    // when nothing was read, so without this clearing an old touch could answer for the new one.
    pixelRead = false;
    pixel[0] = pixel[1] = pixel[2] = pixel[3] = 0;
}

void HitDetectHelper::HitDetectHelperNode::readPixel(const engine::OnePixelTarget& target) {
    // The cast drops the fraction, so 0.9 and -0.9 both select pixel 0, while 1.0 selects pixel 1,
    // which lies outside the target and gives zeros.
    const int x = static_cast<int>(pixelPoint.x), y = static_cast<int>(pixelPoint.y);
    const engine::Color4 read = x == 0 && y == 0 ? target.pixel() : engine::Color4{0, 0, 0, 0};
    pixel[0] = read.r;
    pixel[1] = read.g;
    pixel[2] = read.b;
    pixel[3] = read.a;
    // Set for a point outside the target too: its zeros count as a result, not as a missing read.
    pixelRead = true;
}

std::uint8_t HitDetectHelper::HitDetectHelperNode::getPixelValue(int index) const {
    if (index < 0 || index > 3) {
        engine::logOnce(kOutOfBounds, "%s", kOutOfBounds);
        return 0;
    }
    // This only logs; the stored bytes are still returned, and after reset() they are zero.
    if (!pixelRead)
        engine::logOnce(kPixelNotRead, "%s", kPixelNotRead);
    return pixel[index];
}

bool HitDetectHelper::hitTest(engine::Node& node, const engine::Touch& touch, float extraWidth,
                              float extraHeight) {
    if (!hitTestJustBounds(node, touch, extraWidth, extraHeight))
        return false;
    // A touch in the margin may lie beyond anything painted, so the pixel test would refuse it.
    // One positive margin is enough to skip that test; negative margins shrink the box and still
    // go on to the pixels.
    if (extraWidth > 0 || extraHeight > 0)
        return true;
    return hitTestJustPixels(node, touch);
}

bool HitDetectHelper::hitTestJustBounds(engine::Node& node, const engine::Touch& touch,
                                        float extraWidth, float extraHeight) {
    const engine::Size size = node.contentSize();
    // A 100 by 50 node with margins 20 and 10 gets a box from (0, 0) to (120, 60): a touch at
    // (110, 55) in node space hits, one at (-1, 10) misses.
    const engine::Rect box{{0, 0}, {size.width + extraWidth, size.height + extraHeight}};
    return box.contains(node.convertToNodeSpace(touch.location));
}

bool HitDetectHelper::hitTestJustPixels(engine::Node& node, const engine::Touch& touch) {
    // Must be worked out before the node is moved below, since the conversion depends on the
    // transform the node has on screen.
    const engine::Vec2 p = node.convertToNodeSpace(touch.location);
    if (!_sharedRenderTexture) {
        _sharedRenderTexture = new engine::OnePixelTarget; // kept for the whole run
        _sharedRenderTexture->setSamplePoint(kVisibleOrigin);
    }
    if (_helperNode)
        _helperNode->reset();
    else
        _helperNode = HitDetectHelperNode::create({0, 0});

    // Starting from all zeros means that a non-zero channel afterwards comes from the node's own
    // drawing.
    _sharedRenderTexture->beginFrame({0, 0, 0, 0});

    const engine::Vec2 position = node.position(), anchor = node.anchorPoint();
    const float rotation = node.rotation(), skewX = node.skewX(), skewY = node.skewY();
    const float scaleX = node.scaleX(), scaleY = node.scaleY();

    node.setAnchorPoint({0, 0});
    // With the anchor at (0, 0) and no rotation, skew or scale, a point q of the node is drawn at
    // q - p. For p = (30, 12) the node goes to (-30, -12), and its point (30, 12) falls on (0, 0).
    node.setPosition(kVisibleOrigin - p);
    node.setRotation(0);
    node.setSkewX(0);
    node.setSkewY(0);
    node.setScale(1);

    // The order matters: the helper reads whatever the target holds when it is visited, so
    // visiting it first would read the cleared pixel.
    node.visit(*_sharedRenderTexture);
    _helperNode->visit(*_sharedRenderTexture);

    node.setAnchorPoint(anchor);
    node.setPosition(position);
    node.setRotation(rotation);
    node.setSkewX(skewX);
    node.setSkewY(skewY);
    node.setScaleX(scaleX);
    node.setScaleY(scaleY);

    _sharedRenderTexture->endFrame();

    if (!_helperNode->getPixelRead())
        engine::logOnce(kPixelNotRead, "%s", kPixelNotRead);
    // One non-zero channel is enough, so opaque black hits through its alpha, and so does a barely
    // visible pixel with alpha 1.
    for (int channel = 0; channel < 4; ++channel)
        if (_helperNode->getPixelValue(channel) != 0)
            return true;
    return false;
}
