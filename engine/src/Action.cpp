// The timing every action shares: a zero-elapsed first step, then each tick's dt, done at
// the first step that reaches the duration (within the tolerance).
#include "engine/Action.h"

#include <algorithm>

namespace engine {

Action::Action(float durationSeconds) : durationSeconds_(std::max(0.0f, durationSeconds)) {}

void Action::start(Node* target) {
    target_ = target;
    elapsedSeconds_ = 0;
    firstStep_ = true;
}

void Action::stop() {
    target_ = nullptr;
}

void Action::step(float dtSeconds) {
    if (firstStep_)
        firstStep_ = false;
    else
        elapsedSeconds_ += dtSeconds;
    update(isDone() ? 1.0f : elapsedSeconds_ / durationSeconds_);
}

bool Action::isDone() const {
    return !firstStep_ && elapsedSeconds_ + kActionTimeTolerance >= durationSeconds_;
}

} // namespace engine
