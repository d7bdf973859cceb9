// Tracing the small letters a … z, on the letter in `whichSmallLetter`.
#pragma once

#include "games/tracing/AbcWrite.h"
#include "kit/ScreenPlumbing.h"

class AbcWriteSmall final : public AbcWrite {
public:
    /// A scene holding a newly built small-letter tracing screen.
    static engine::ScenePtr createScene() { return sceneHolding(create()); }
    static std::shared_ptr<AbcWriteSmall> create() {
        return buildLayer<AbcWriteSmall>(&AbcWriteSmall::init);
    }

    AbcWriteSmall();
    /// The pictures the screen loads for the letter now chosen (decoded ahead by the picker).
    static std::vector<std::string> pictures();
};
