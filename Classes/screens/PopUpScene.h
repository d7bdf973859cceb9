// The parental check laid over the title screen: a sum or a product of two one-digit numbers
// and a keypad. A right answer lets the title screen open the parents' page; a wrong one
// shakes the panel and clears the entry. One question per opening. The same check also guards
// what a child must not do alone on the parents' page (clearing the progress).
#pragma once

#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

#include <array>
#include <functional>
#include <memory>

class PopUpScene final : public engine::Layer {
public:
    /// Draws the question and builds the keypad.
    static std::shared_ptr<PopUpScene> create();
    /// A check guarding something else: `onClose` is called as it goes, with true after a
    /// right answer and false when it was given up. The title screen's flags stay as they are.
    static std::shared_ptr<PopUpScene> create(std::function<void(bool rightAnswer)> onClose);

    std::string className() const override { return "PopUpScene"; }

    /// The expected answer (A + B or A × B, 4 … 81).
    int expectedAnswer() const { return answer_; }
    /// The entry as shown: the digits typed so far.
    const std::string& entryText() const { return entry_->string(); }

    /// Key tags: the digits 1 … 9 on keys 1 … 9, 0 on key 10, then clear and check.
    static constexpr int kClearKey = 11;
    static constexpr int kCheckKey = 12;

    /// True while the keys rest after too many wrong answers: dimmed, they ignore touches.
    bool resting() const;

    /// Takes up the wrong answers and the rest still to serve from the stored settings, as
    /// the last run left them (start-up), so that restarting the game does not end a rest.
    static void restoreRest();

private:
    void init(std::function<void(bool rightAnswer)> onClose);
    bool touchBegan(const engine::Touch& touch);
    void bounce(engine::Node& key) const;
    void clearEntry();
    /// Dims the keys until the rest is over, storing what is left of it now and then.
    void showRest();

    engine::Vec2 scaleFactor; // window width / 1024, window height / 768
    int operandA_ = 0, operandB_ = 0, operation_ = 0, answer_ = 0;
    std::array<int, 2> digits_{};
    int digitCount_ = 0;
    std::shared_ptr<engine::Label> entry_;
    std::array<std::shared_ptr<engine::Sprite>, 12> keys_;
    std::shared_ptr<engine::Sprite> closeButton_;
    std::function<void(bool rightAnswer)> onClose_; // empty: the title's own check
};
