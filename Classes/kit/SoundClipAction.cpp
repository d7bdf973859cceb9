// The clip is an effect of the engine's audio service; the step owns it only while it runs.
#include "kit/SoundClipAction.h"

#include "engine/Audio.h"

std::shared_ptr<SoundClipAction> SoundClipAction::create(const std::string& fileName,
                                                         float durationSeconds, int loop) {
    return std::make_shared<SoundClipAction>(fileName, durationSeconds, loop);
}

SoundClipAction::SoundClipAction(std::string fileName, float durationSeconds, int loop)
    : engine::Action(durationSeconds), fileName_(std::move(fileName)), loop_(loop) {}

void SoundClipAction::start(engine::Node* target) {
    engine::Action::start(target);
    effectId_ = engine::Audio::shared().playEffect(fileName_, loop_ != 0, 1.0f, 0.0f, 1.0f);
    sounding_ = true;
}

void SoundClipAction::stop() {
    // The flag makes a repeated stop() harmless: the effect is stopped once per start, and a step
    // that never started stops nothing.
    if (sounding_) {
        engine::Audio::shared().stopEffect(effectId_);
        sounding_ = false;
    }
    engine::Action::stop();
}

engine::ActionPtr SoundClipAction::clone() const {
    // The copy gets the file, length and loop setting but not the effect id or the sounding flag,
    // so stopping it leaves this step's clip alone.
    return create(fileName_, durationSeconds(), loop_);
}
