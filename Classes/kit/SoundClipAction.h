// A voice clip or effect as one step of a timed sequence: the clip starts when the step starts
// and is cut when the step ends, however it ends, so a clip never sounds longer than its step.
#pragma once

#include "engine/Action.h"

#include <memory>
#include <string>

class SoundClipAction final : public engine::Action {
public:
    /// `loop` non-zero loops the clip until the step ends. A missing clip plays nothing.
    static std::shared_ptr<SoundClipAction> create(const std::string& fileName,
                                                   float durationSeconds, int loop);
    SoundClipAction(std::string fileName, float durationSeconds, int loop);

    /// Plays the clip as an effect (pitch 1, pan 0, gain 1) and keeps its id.
    void start(engine::Node* target) override;
    /// Stops the clip: the step ran out, was stopped, or its node left the scene.
    void stop() override;
    engine::ActionPtr clone() const override;
    /// A sound has no reverse: the same clip again.
    engine::ActionPtr reverse() const { return clone(); }

    const std::string& fileName() const { return fileName_; }
    /// The effect id of the running clip; meaningful only while the step runs.
    unsigned effectId() const { return effectId_; }
    int loop() const { return loop_; }

private:
    std::string fileName_;
    int loop_;
    unsigned effectId_ = 0;
    bool sounding_ = false;
};
