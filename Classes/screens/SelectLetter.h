// The letter picker in front of alphabet pictures; the screen itself is the shared LetterPicker.
#pragma once

#include "screens/LetterPicker.h"

class SelectLetter final : public LetterPicker {
public:
    SelectLetter() : LetterPicker(PickerKind::Alphabet) {}
    /// A scene holding a newly built picker.
    static engine::ScenePtr createScene() { return sceneWith<SelectLetter>(); }
};
