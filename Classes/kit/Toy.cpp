/*
 * Answers a tap on a picture with a sound and an optional action.
 */
#include "kit/Toy.h"

#include "kit/SceneHelpers.h"

Toy::Toy(std::shared_ptr<engine::Sprite> picture, std::string clip,
         std::function<engine::ActionPtr()> reaction)
    : picture_(std::move(picture)), clip_(std::move(clip)), reaction_(std::move(reaction)) {}

bool Toy::tap(engine::Vec2 point) {
    // Any running action blocks the tap, not just the toy's own reaction.
    if (picture_->numberOfRunningActions() != 0 || !picture_->boundingBox().contains(point))
        return false;
    playClip(clip_);
    if (reaction_)
        picture_->runAction(reaction_());
    return true;
}
