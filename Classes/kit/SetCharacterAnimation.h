// Switching the guide's animation as one step of a timed sequence, so a spoken line and its
// gestures are a single sequence. The step is instant: it applies in the frame it starts.
#pragma once

#include "engine/Action.h"
#include "engine/SkeletonNode.h"

#include <memory>
#include <string>

class SetCharacterAnimation final : public engine::Action {
public:
    /// Sets `name` on `track` of `skeleton` (not owned: a figure that is gone is skipped),
    /// replacing at once whatever plays there and dropping its queue.
    static std::shared_ptr<SetCharacterAnimation>
    create(const std::shared_ptr<engine::SkeletonNode>& skeleton, const std::string& name,
           bool loop, int track = 0);
    SetCharacterAnimation(std::weak_ptr<engine::SkeletonNode> skeleton, std::string name, bool loop,
                          int track);

    void start(engine::Node* target) override;
    void update(float progress) override;
    engine::ActionPtr clone() const override;

    const std::string& animationName() const { return name_; }
    bool loops() const { return loop_; }

private:
    std::weak_ptr<engine::SkeletonNode> skeleton_;
    std::string name_;
    bool loop_;
    int track_;
    bool applied_ = false;
};
