/*
 * Sets a skeleton's animation from within an action sequence; start() arms the step and the first
 * update() after it applies the change.
 */
#include "kit/SetCharacterAnimation.h"

std::shared_ptr<SetCharacterAnimation>
SetCharacterAnimation::create(const std::shared_ptr<engine::SkeletonNode>& skeleton,
                              const std::string& name, bool loop, int track) {
    return std::make_shared<SetCharacterAnimation>(skeleton, name, loop, track);
}

SetCharacterAnimation::SetCharacterAnimation(std::weak_ptr<engine::SkeletonNode> skeleton,
                                             std::string name, bool loop, int track)
    : engine::Action(0), skeleton_(std::move(skeleton)), name_(std::move(name)), loop_(loop),
      track_(track) {}

void SetCharacterAnimation::start(engine::Node* target) {
    engine::Action::start(target);
    // Re-armed at each start, so a step that is run again applies again.
    applied_ = false;
}

void SetCharacterAnimation::update(float) {
    if (applied_)
        return;
    // Later updates of the same run would otherwise restart the animation.
    applied_ = true;
    if (const auto skeleton = skeleton_.lock())
        skeleton->setAnimation(track_, name_, loop_);
}

engine::ActionPtr SetCharacterAnimation::clone() const {
    // Calls the constructor directly because it accepts the weak pointer held here, whereas
    // create() wants a shared one.
    return std::make_shared<SetCharacterAnimation>(skeleton_, name_, loop_, track_);
}
