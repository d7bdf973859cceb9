// The panel that comes in when a board is done: built with the scene and parked out of
// sight at x = 11111, it dims the board behind one button (next board, or back to the world
// map) and arrives at (0, 0) once the celebration is under way, its full-screen particles
// starting as it comes in. Its button answers only while the panel is in, the button shows
// and runs no action and the scene is not already leaving, so a second tap within the 1 s
// busy move does nothing. Leaving by it ends the game's timers and actions at once.
#pragma once

#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

#include <functional>
#include <memory>
#include <string>

/// How a game's end panel looks and where its button leads. Positions are in the panel's
/// coordinates, which are the game layer's once the panel is in.
struct EndPanelSetup {
    /// The panel's z-order on the game's layer (11; the car ride's back panel 9999).
    int z = 11;
    /// "overlay.png" at (512, 384), horizontal scale 1.25, dims the board (not the car ride).
    bool dimmed = true;
    /// "btn_next.png", or "btn_back.png" for the car ride.
    std::string buttonPicture = "btn_next.png";
    /// Usually (931 + 2 × I5Width, 73 × sy).
    engine::Vec2 buttonPosition;
    float buttonScale = 1;
    /// The button stays hidden until showButtonAfter() (touch the letter, balloon pop), and
    /// a hidden button takes no tap: a child cannot skip what it has not seen.
    bool buttonHidden = false;
    /// "FullScreen.plist" at (512, 768) inside the panel, at this z-order (it starts as the
    /// panel arrives and removes itself when done); negative: no particles (the car ride).
    int particlesZ = 9999;
    /// The button stops every sound effect as the panel leaves (all but balloon pop).
    bool stopsEffects = true;
    /// The button clears OneTimeSoundCall as the panel leaves (the car ride's way back).
    bool resetsIntroduction = false;
    /// Time between the tap and the leaving (touch the letter: 0.6 s); 0 leaves at the tap.
    float leaveDelaySeconds = 0;
    /// The fade into the next scene (touch the letter: 0, a cut).
    float fadeSeconds = 0.5f;
    /// What the button leads to: a fresh scene of the same game, or the world map. Called as
    /// the panel leaves, and not at all when the scene is already on its way out.
    std::function<engine::ScenePtr()> destination;
};

class EndPanel final : public engine::Layer {
public:
    /// Where a panel waits until its board is done.
    static constexpr float kParkedX = 11111;
    /// The button's do-nothing move after a tap, during which it takes no second tap.
    static constexpr float kBusySeconds = 1.0f;

    /// Builds the panel and adds it, parked, to `gameLayer` at `setup.z`. The game may add
    /// children of its own (a picture of the word, a label) at z-order 9999 to stand with
    /// the button.
    static std::shared_ptr<EndPanel> install(engine::Node& gameLayer, EndPanelSetup setup);

    std::string className() const override { return "EndPanel"; }

    /// The board is done: the panel moves to (0, 0) at once after `delaySeconds`, and its
    /// particles start there.
    void arriveAfter(float delaySeconds);
    /// Shows the hidden button after `delaySeconds`; until then it takes no tap.
    void showButtonAfter(float delaySeconds);
    /// True while the panel stands at x = 0; until then the game's board takes taps.
    bool isIn() const { return position().x == 0; }
    engine::Sprite& button() const { return *button_; }

private:
    void init(EndPanelSetup setup);
    bool touchBegan(const engine::Touch& touch);
    /// The delayed way out: clearForLeaving(), then replaceScene().
    void leave();
    /// Ends the game's timers and actions, empties the picture cache, stops the effects and
    /// clears the introduction flag as set up.
    void clearForLeaving();
    /// The destination replaces the running scene (after the current tick).
    void replaceScene();

    EndPanelSetup setup_;
    std::shared_ptr<engine::Sprite> button_;
};
