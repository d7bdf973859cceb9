// The letter picker in front of small tracing; the screen itself is the shared LetterPicker.
#pragma once

#include "screens/LetterPicker.h"

class SelectLetterSmall final : public LetterPicker {
public:
    SelectLetterSmall() : LetterPicker(PickerKind::Small) {}
    /// A scene holding a newly built picker.
    static engine::ScenePtr createScene() { return sceneWith<SelectLetterSmall>(); }
};
