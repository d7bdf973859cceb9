// A toy on a game's board: tapped, it plays its sound and runs its little reaction (a hop, a
// shake, a few frames), and while that reaction runs it ignores further taps.
#pragma once

#include "engine/Action.h"
#include "engine/Sprite.h"

#include <functional>
#include <memory>
#include <string>

class Toy final {
public:
    /// `reaction` makes the action the toy runs on each tap; it is called at the tap, so any
    /// random timing is drawn then. A toy that keeps its last frame keeps it until the next tap.
    Toy(std::shared_ptr<engine::Sprite> picture, std::string clip,
        std::function<engine::ActionPtr()> reaction);

    /// Plays the sound and starts the reaction when `point` (in the coordinates of the toy's
    /// parent) lies in the toy's box and the toy runs no action. True when it reacted.
    bool tap(engine::Vec2 point);

    engine::Sprite& picture() const { return *picture_; }

private:
    std::shared_ptr<engine::Sprite> picture_;
    std::string clip_;
    std::function<engine::ActionPtr()> reaction_;
};
