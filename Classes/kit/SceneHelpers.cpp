/*
 * Builds the pieces that screens share: effects and pictures attached to a parent, clip playback,
 * and ready-made action sequences. Spoken lines and the hold countdown are chains of timed steps
 * run on a node, so stopping that node's actions ends them. The two countdown functions work on
 * the same picture and rely on each other's final state.
 */
#include "kit/SceneHelpers.h"

#include "kit/ImageChangeAction.h"
#include "kit/SoundClipAction.h"

#include "engine/Actions.h"
#include "engine/Audio.h"

std::shared_ptr<engine::ParticleEffect> AddParticle(engine::Node& parent,
                                                    const std::string& plistFile,
                                                    engine::Vec2 position, bool stopAtOnce,
                                                    bool autoRemove, int z) {
    auto effect = engine::ParticleEffect::create(plistFile);
    if (!effect) // unreadable file (already logged): an empty emitter keeps the caller simple
        effect = engine::ParticleEffect::createWithData(std::make_shared<engine::ParticleData>(),
                                                        plistFile);
    effect->setPosition(position);
    parent.addChild(effect, z);
    effect->setAutoRemoveOnFinish(autoRemove);
    if (stopAtOnce)
        effect->stop();
    return effect;
}

std::shared_ptr<engine::Sprite> createSprite(engine::Node& parent, const std::string& file,
                                             engine::Vec2 position, int tag, int z) {
    auto sprite = engine::Sprite::create(file);
    sprite->setPosition(position);
    parent.addChild(sprite, z, tag);
    return sprite;
}

void sayInTurn(engine::Node& node, float delaySeconds, const std::vector<TimedClip>& clips) {
    std::vector<engine::ActionPtr> steps;
    if (delaySeconds > 0)
        steps.push_back(engine::Delay::create(delaySeconds));
    // The last argument turns looping off. Each step cuts its clip after clip.seconds, so a length
    // shorter than the recording truncates it.
    for (const TimedClip& clip : clips)
        steps.push_back(SoundClipAction::create(clip.file, clip.seconds, 0));
    node.runAction(engine::Sequence::create(steps));
}

unsigned playClip(const std::string& file) {
    return engine::Audio::shared().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

unsigned playClipAlone(const std::string& file) {
    // Must come before the new clip starts, or it would silence that one as well.
    engine::Audio::shared().stopAllEffects();
    return playClip(file);
}

engine::ActionPtr buttonPulse(float restScale) {
    using engine::EaseCurve;
    // A maker, not a finished action, so that each place in the sequence below gets an object of
    // its own.
    auto up = [restScale] {
        return engine::Ease::create(engine::ScaleTo::create(0.3f, 1.1f * restScale),
                                    EaseCurve::BounceOut);
    };
    auto down = [restScale] {
        return engine::Ease::create(engine::ScaleTo::create(0.3f, restScale), EaseCurve::BounceIn);
    };
    return engine::RepeatForever::create(
        engine::Sequence::create({engine::Delay::create(4.0f), up(), down(), up(), down()}));
}

// With restScale 0.8 and factor 0.9 the node dips to 0.72 and returns to 0.8, whatever scale it
// had when the press began.
engine::ActionPtr buttonPress(float restScale, float factor, float seconds) {
    return engine::Sequence::create({engine::ScaleTo::create(seconds, factor * restScale),
                                     engine::ScaleTo::create(seconds, restScale)});
}

engine::Vec2 scaleFactorOf(engine::Size winSize) {
    // A 2048 by 1536 window gives (2, 2); the axes are independent, so 2048 by 768 gives (2, 1).
    return {winSize.width / 1024.0f, winSize.height / 768.0f};
}

void startHoldCountdown(engine::Sprite& picture) {
    picture.stopAllActions();
    // Undoes the zero scale that endHoldCountdown() leaves behind; without it a second hold would
    // count on an invisible picture.
    picture.setScale(1);
    picture.setPicture("btn_hold_for_3.png");
    // The swaps have no duration of their own, so the two delays alone set the pace.
    picture.runAction(engine::Sequence::create(
        {engine::Delay::create(1.0f), ImageChangeAction::create("btn_hold_for_2.png", 0),
         engine::Delay::create(1.0f), ImageChangeAction::create("btn_hold_for_1.png", 0)}));
}

void endHoldCountdown(engine::Sprite& picture) {
    // This also reaches a swap already handed over, because ImageChangeAction runs it on the
    // picture itself.
    picture.stopAllActions(); // a lifted finger stops the count where it was
    // Hiding by scale keeps the sprite on its parent, ready for the next startHoldCountdown().
    picture.runAction(
        engine::Sequence::create({engine::Delay::create(0.8f), engine::ScaleTo::create(0, 0)}));
}
