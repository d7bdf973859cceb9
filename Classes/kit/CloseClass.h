// The slide-to-leave control every game carries at the top of its screen: a half-transparent
// knob that must be dragged all the way onto a target, so that a young child does not leave
// a game by an accidental tap. Where it leads back to depends on the game that is running.
#pragma once

#include "state/Game.h"

#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CloseClass final : public engine::Layer {
public:
    /// The z-order every game gives its leave control.
    static constexpr int kZOrder = 111;

    /// A ready overlay for the game to add to its own layer (z-order 111). Hide it for good
    /// by scaling it to 0.
    static std::shared_ptr<CloseClass> create();
    /// A game's leave control: made, added to `gameLayer` at z-order 111 with `tag`, and kept
    /// in the game's slot of the table of games (Close8 for capital tracing, …). It takes part
    /// in the layer's squeeze like any child.
    static std::shared_ptr<CloseClass> install(engine::Node& gameLayer, Game game, int tag = -1);
    /// The pictures it shows, for a game that decodes its pictures ahead of its build.
    static std::vector<std::string> pictures();

    /// Runs `stop` as the child leaves, before the way back opens: for a game that must stop
    /// what it runs itself (the car ride's actions and engine sounds).
    void onLeave(std::function<void()> stop) { stopOnLeave = std::move(stop); }

    std::string className() const override { return "CloseClass"; }

private:
    void init();
    bool touchBegan(const engine::Touch& touch);
    void touchMoved(const engine::Touch& touch);
    void touchEnded(const engine::Touch& touch);
    void touchCancelled(const engine::Touch& touch);
    void leave();
    void snapBack();
    float knobRestX() const;
    float targetX() const;

    engine::Size winSize;
    engine::Vec2 scaleFactor; // window width / 1024, window height / 768
    std::shared_ptr<engine::Sprite> dimmer, closeArrow, closeTarget, closeKnob;
    bool dragging = false;
    std::function<void()> stopOnLeave;
};
