/*
 * Builds the guide figure and plays its shared reactions. Gestures reach the figure in two ways:
 * talk() runs a timed action sequence on it, while grumble() and celebrate() write straight to
 * animation track 0 and queue what follows. Voice lines are drawn at random, and the drawn number
 * is returned to the caller. IdleVariety works beside these as a timer that fills the track's
 * queue when nothing is waiting.
 */
#include "kit/GuideCharacter.h"

#include "kit/SceneHelpers.h"
#include "kit/SetCharacterAnimation.h"
#include "kit/VoiceClips.h"

#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Random.h"

std::shared_ptr<engine::SkeletonNode> createGuideCharacter(engine::Node& layer,
                                                           const GuideSetup& setup) {
    auto guide = engine::SkeletonNode::create(setup.skeletonFile, setup.atlasFile, 1.0f);
    guide->setAnimation(0, setup.firstAnimation, setup.firstAnimationLoops);
    guide->setScaleX(setup.scaleX);
    guide->setScaleY(setup.scaleY);
    guide->setPosition(setup.position);
    layer.addChild(guide, kGuideZOrder, kGuideTag);
    return guide;
}

engine::ActionPtr talkSequence(const std::shared_ptr<engine::SkeletonNode>& guide, float seconds,
                               const char* gesture) {
    // The gesture loops because its own length need not match the clip; the delay decides when the
    // rest pose takes over.
    return engine::Sequence::create({SetCharacterAnimation::create(guide, gesture, true),
                                     engine::Delay::create(seconds),
                                     SetCharacterAnimation::create(guide, kRestAnimation, true)});
}

void talk(const std::shared_ptr<engine::SkeletonNode>& guide, float seconds, const char* gesture) {
    // An older talk still waiting would otherwise switch the figure to the rest pose in the middle
    // of the new gesture.
    guide->stopAllActions();
    guide->runAction(talkSequence(guide, seconds, gesture));
}

int praise(const std::shared_ptr<engine::SkeletonNode>& guide) {
    talk(guide, 1.0f);
    return sayPraise();
}

int sayPraise(bool alone) {
    const int n = engine::randomInt(1, kPraiseClipCount);
    if (alone)
        playClipAlone(praiseClip(n));
    else
        playClip(praiseClip(n));
    return n;
}

int grumble(engine::SkeletonNode& guide, engine::Node& layer, const GrumbleSetup& setup) {
    if (setup.stopsGuide)
        guide.stopAllActions();
    // setAnimation() replaces what plays on track 0 and addAnimation() queues behind it, so
    // swapping the two calls would lose the queued rest pose.
    guide.setAnimation(0, kNoAnimation, false);
    guide.addAnimation(0, kRestAnimation, true, 0);
    const int n = engine::randomInt(1, kNegativeClipCount);
    if (setup.stopsEffects)
        engine::Audio::shared().stopAllEffects();
    // A negative delay means no sequence at all, whereas 0 still goes through the layer as a timed
    // clip step.
    if (setup.clipDelaySeconds < 0)
        playClip(negativeClip(n));
    else
        sayInTurn(layer, setup.clipDelaySeconds, {{negativeClip(n), negativeClipSeconds(n)}});
    return n;
}

int runCompletionVoice(engine::Node& layer, float delaySeconds) {
    const int n = engine::randomInt(1, kCompletionClipCount);
    sayInTurn(layer, delaySeconds, {completionClip(n)});
    return n;
}

int celebrate(engine::SkeletonNode& guide) {
    const int n = engine::randomInt(1, kCelebrationCount);
    const std::string voice = celebrationClip(n);
    // Some dances have no voice line and give an empty name, so nothing is played for them.
    if (!voice.empty())
        playClip(voice);
    guide.setAnimation(0, engine::format("happy_%d", n), false);
    guide.addAnimation(0, kCheerAnimation, false, 0);
    guide.addAnimation(0, kRestAnimation, true, 0);
    return n;
}

void IdleVariety::NormalAnimation() {
    // Starting from 0 lets a second call refill the five slots instead of writing past the array.
    count_ = 0;
    for (int i = 1; i <= 5; ++i)
        idles_[count_++] = engine::format("still_%d", i);
}

void IdleVariety::RandomAnimation(engine::SkeletonNode& guide) const {
    // An unfilled list queues nothing, which also keeps the modulo below from dividing by zero.
    if (count_ == 0)
        return;
    // With a follower already waiting there is nothing to add; without this test the per-frame
    // timer would lengthen the queue every frame.
    if (guide.current(0) && guide.follower(0))
        return;
    const std::uint32_t draw = engine::separateRandom32();
    // The remainder picks the slot: with five idles, a draw of 13 gives slot 3, which holds
    // "still_4".
    guide.addAnimation(0, idles_[draw % static_cast<std::uint32_t>(count_)], false, 0);
}

// NormalAnimation() must come first, because the list is copied here and filling the original
// afterwards does not reach the timer. The timer holds a plain pointer, since a shared one stored
// in the figure's own timer would keep the figure alive.
void IdleVariety::start(const std::shared_ptr<engine::SkeletonNode>& guide) {
    engine::SkeletonNode* figure = guide.get();
    // The timer keeps its own copy of the list: it lives as long as the figure, not the caller.
    guide->schedule(
        "RandomAnimation", [idle = *this, figure](float) { idle.RandomAnimation(*figure); }, 0);
}
