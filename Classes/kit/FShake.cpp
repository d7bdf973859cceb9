/*
 * Shakes a node by a fresh random offset per update, tracking its rest position separately so that
 * outside moves are kept and stopping removes only the shake.
 */
#include "kit/FShake.h"

#include "engine/Node.h"
#include "engine/Random.h"

float fgRangeRand(float a, float b) {
    // Puts the bounds in ascending order, so a negative strength still gives a valid range.
    return b > a ? engine::separateRandomReal(a, b) : engine::separateRandomReal(b, a);
}

std::shared_ptr<FShake> FShake::actionWithDuration(float durationSeconds, float strength) {
    return actionWithDuration(durationSeconds, strength, strength);
}

std::shared_ptr<FShake> FShake::actionWithDuration(float durationSeconds, float strengthX,
                                                   float strengthY) {
    return std::make_shared<FShake>(durationSeconds, strengthX, strengthY);
}

FShake::FShake(float durationSeconds, float strengthX, float strengthY)
    : engine::Action(durationSeconds), strengthX_(strengthX), strengthY_(strengthY) {}

void FShake::start(engine::Node* target) {
    engine::Action::start(target);
    // Started again without a stop, the node still carries the old offset; subtracting it keeps
    // that out of the rest position.
    rest_ = target->position() - lastOffset_;
    shaken_ = target->position();
}

engine::Vec2 FShake::restPosition() const {
    const engine::Vec2 now = target()->position();
    if (now.x == shaken_.x && now.y == shaken_.y)
        return rest_;
    // With rest x 100 and shaken x 103, a node found at 113 was moved by 10, so its rest becomes
    // 110.
    return rest_ + (now - shaken_); // moved by someone else since the last frame
}

void FShake::update(float) {
    const float x = fgRangeRand(-strengthX_, strengthX_);
    const float y = fgRangeRand(-strengthY_, strengthY_);
    // Must come before shaken_ is overwritten, since it compares the node with the last frame's
    // position.
    rest_ = restPosition();
    lastOffset_ = {x, y};
    shaken_ = rest_ + lastOffset_;
    target()->setPosition(shaken_);
}

void FShake::stop() {
    if (target()) {
        rest_ = restPosition();
        shaken_ = rest_;
        target()->setPosition(rest_);
        // A later start() then subtracts nothing.
        lastOffset_ = {};
    }
    engine::Action::stop();
}

engine::ActionPtr FShake::clone() const {
    return actionWithDuration(durationSeconds(), strengthX_, strengthY_);
}
