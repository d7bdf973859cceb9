// The panel both balloon games end on: the letter's word picture breathing above its label,
// confetti from the top, and a next button. It is built with the scene and parked off to the
// side, and it comes in when the last balloon is popped.
#pragma once

#include "engine/Scene.h"
#include "engine/Sprite.h"

#include <memory>

class BalloonEndPanel final : public engine::Layer {
public:
    /// The panel for `letter` (1 … 26), parked at x = 11111; add it to the game's layer.
    static std::shared_ptr<BalloonEndPanel> create(int letter, engine::Vec2 scaleFactor);

    /// The panel is in view, and its next button answers.
    bool isIn() const { return position().x == 0; }
    /// Moves in after `delaySeconds`; the next button shows 3 s after this call, but it
    /// answers from the moment the panel is in.
    void comeIn(float delaySeconds);
    /// A touch at `location` (screen space) on the next button while the panel is in and
    /// the button is not busy: the button stays busy for 1 s and the press counts.
    bool pressNext(engine::Vec2 location);

    engine::Sprite& next() const { return *nextButton; }
    engine::Sprite& wordPicture() const { return *panelObject; }
    engine::Sprite& wordLabel() const { return *panelLabel; }

private:
    void init(int letter, engine::Vec2 scaleFactor);

    std::shared_ptr<engine::Sprite> nextButton, panelObject, panelLabel;
};
