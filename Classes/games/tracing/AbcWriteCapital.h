// Tracing the capital letters A … Z, on the letter in `whichCapitalLetter`.
#pragma once

#include "games/tracing/AbcWrite.h"
#include "kit/ScreenPlumbing.h"

class AbcWriteCapital final : public AbcWrite {
public:
    /// A scene holding a newly built capital tracing screen.
    static engine::ScenePtr createScene() { return sceneHolding(create()); }
    static std::shared_ptr<AbcWriteCapital> create() {
        return buildLayer<AbcWriteCapital>(&AbcWriteCapital::init);
    }

    AbcWriteCapital();
    /// The pictures the screen loads for the letter now chosen (decoded ahead by the picker).
    static std::vector<std::string> pictures();
};
