// The letter picker in front of capital tracing; the screen itself is the shared LetterPicker.
#pragma once

#include "screens/LetterPicker.h"

class SelectLetterCapital final : public LetterPicker {
public:
    SelectLetterCapital() : LetterPicker(PickerKind::Capital) {}
    /// A scene holding a newly built picker.
    static engine::ScenePtr createScene() { return sceneWith<SelectLetterCapital>(); }
};
