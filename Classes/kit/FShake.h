// Shakes a node around where it stands: every frame a new random offset, and at the end the
// node is back where it would be without the shake. Only the shake's own offset is taken
// away each frame, so a move made by anything else meanwhile survives.
#pragma once

#include "engine/Action.h"
#include "engine/Types.h"

#include <memory>

/// Uniform between a and b from the separate random stream: a seed replays the shake, and a
/// shake never changes what the game draws next.
float fgRangeRand(float a, float b);

class FShake final : public engine::Action {
public:
    /// Offsets up to `strength` design points on both axes.
    static std::shared_ptr<FShake> actionWithDuration(float durationSeconds, float strength);
    static std::shared_ptr<FShake> actionWithDuration(float durationSeconds, float strengthX,
                                                      float strengthY);
    FShake(float durationSeconds, float strengthX, float strengthY);

    void start(engine::Node* target) override;
    /// One new offset per frame (x drawn first, then y); the progress is not used.
    void update(float progress) override;
    /// Takes the last offset away again, whether the shake ran out or was stopped.
    void stop() override;
    engine::ActionPtr clone() const override;

private:
    // Where the node rests without the offset. Kept, rather than recomputed by subtracting
    // the offset, so that a shake with nothing else moving the node ends exactly at rest.
    engine::Vec2 restPosition() const;

    float strengthX_, strengthY_;
    engine::Vec2 lastOffset_;
    engine::Vec2 rest_, shaken_;
};
