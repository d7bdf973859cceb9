/*
 * Shorthands for filling a screen: two make a node from a file, place it under a parent and hand
 * it back, and one plays a sound effect from its file name alone.
 */
#include "SceneHelpers.h"

#include "engine/Audio.h"

// The parent shares ownership of the effect, so a caller with no further use for it may ignore the
// result.
std::shared_ptr<ParticleEffect> AddParticle(engine::Node& parent, const std::string& plistFile,
                                            engine::Vec2 position, bool stopAtOnce, bool autoRemove,
                                            int z) {
    auto effect = ParticleEffect::create(plistFile);
    effect->setPosition(position);
    parent.addChild(effect, z);
    effect->setAutoRemoveOnFinish(autoRemove);
    if (stopAtOnce)
        effect->stopSystem();
    return effect;
}

std::shared_ptr<engine::Sprite> createSprite(engine::Node& parent, const std::string& file,
                                             engine::Vec2 position, int tag, int z) {
    auto sprite = engine::Sprite::create(file);
    sprite->setPosition(position);
    parent.addChild(sprite, z, tag);
    return sprite;
}

unsigned playClip(const std::string& file) {
    return engine::Audio::shared().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}
