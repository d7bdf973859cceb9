// The letter pickers: a grid of the 26 letters in front of three games. The child taps a
// letter, hears it, and the game opens on it; a back button leads to the world map. In the
// tracing pickers a letter already traced to its end carries a small star. The
// capital tracing, small tracing and alphabet pictures pickers are this one screen, told
// apart by a small table of their differences (pictures, music, timing, what they write).
#pragma once

#include "kit/ScreenPlumbing.h"

#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

#include <memory>
#include <string>
#include <vector>

/// Which of the three pickers a screen is.
enum class PickerKind { Capital, Small, Alphabet };

class LetterPicker : public engine::Layer {
public:
    std::string className() const override;

    /// Tracing pickers: opens the tracing scene on letter `n` (1 s after a tap).
    void Navigation(int n);
    /// Tracing pickers: says the letter last tapped (the frame after the tap).
    void SpeakSoundAlphabet();
    /// Alphabet picker: opens alphabet pictures once the tapped letter has been said.
    void OpenScene();

    PickerKind kind() const { return kind_; }
    /// The large pictures every picker's build shows, decoded ahead by the world map while a
    /// station's opening waits.
    static std::vector<std::string> scenery();

protected:
    explicit LetterPicker(PickerKind kind) : kind_(kind) {}
    /// Builds the screen; called once by the factories of the three picker classes.
    void init();

    template <class Picker> static engine::ScenePtr sceneWith() {
        auto picker = std::make_shared<Picker>();
        picker->init();
        return sceneHolding(picker);
    }

private:
    bool touchBegan(const engine::Touch& touch);
    void tapBack();
    void tapLetter(int n);
    void openGame();

    PickerKind kind_;
    engine::Size winSize;
    engine::Vec2 scaleFactor;                          // window width / 1024, window height / 768
    std::shared_ptr<engine::Sprite> letterButtons[27]; // 1 = A … 26 = Z; tag n
    std::shared_ptr<engine::Sprite> pickerBackButton;
};
