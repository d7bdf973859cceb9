/*
 * Changes a picture as a timed step by giving the target a second sequence, a delay followed by a
 * one-frame animation, when the step starts.
 */
#include "kit/ImageChangeAction.h"

#include "engine/Actions.h"
#include "engine/Node.h"

std::shared_ptr<ImageChangeAction> ImageChangeAction::create(const std::string& fileName,
                                                             float durationSeconds) {
    return std::make_shared<ImageChangeAction>(fileName, durationSeconds);
}

ImageChangeAction::ImageChangeAction(std::string fileName, float durationSeconds)
    : engine::Action(durationSeconds), fileName_(std::move(fileName)) {}

void ImageChangeAction::start(engine::Node* target) {
    engine::Action::start(target);
    // The delay equals the step's own duration, so the swap falls due about when the step ends; a
    // duration of 0 leaves no wait.
    target->runAction(
        engine::Sequence::create({engine::Delay::create(durationSeconds()),
                                  engine::FrameAnimation::create({fileName_}, 0.1f, 1)}));
}

engine::ActionPtr ImageChangeAction::clone() const {
    return create(fileName_, durationSeconds());
}
