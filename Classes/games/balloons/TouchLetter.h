// Touch the letter: a capital letter at the top and six floating balloons, one of them
// carrying it. Wrong balloons get a grumble; the right one bursts, the guide praises, and the
// end panel shows a word for the letter while the guide says the letter and the word. Next
// starts a new question with a freshly drawn letter.
#pragma once

#include "games/balloons/Balloon.h"
#include "kit/GameScreen.h"
#include "kit/GuideCharacter.h"

#include "engine/Scene.h"
#include "engine/SkeletonNode.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

#include <array>
#include <memory>
#include <string>

class EndPanel;

class TouchLetter final : public GameScreen {
public:
    static constexpr int kBalloonCount = 6;

    /// A new question in a scene of its own, with a physics world of gravity (0, 0). Draws a
    /// new target letter into `AlphabetNo`.
    static engine::ScenePtr createScene();
    static std::shared_ptr<TouchLetter> create();

    std::string className() const override { return "TouchLetter"; }

    /// Fills the guide's list of idle poses.
    void NormalAnimation();
    /// One frame's check that an idle pose waits behind whatever the guide does.
    void RandomAnimation(float dtSeconds);
    /// The letter, "Is_For" and the word, 1.1 s after the pop.
    void timerUpdate();

    // What the scene shows, for tests and tools.
    engine::Sprite& balloon(int i) const { return *balloons.at(i); }
    engine::Sprite& targetPicture() const { return *topLetter; }
    EndPanel& panel() const { return *endPanel; }
    engine::SkeletonNode& guideFigure() const { return *guide; }
    bool isPopped() const { return popped; }

private:
    void init();
    void buildBalloons();
    void buildGuide();

    bool touchBegan(const engine::Touch& touch);
    void touchMoved(const engine::Touch& touch);
    void touchEnded(const engine::Touch& touch);
    void popRight(engine::Sprite& balloon);

    std::array<std::shared_ptr<engine::Sprite>, kBalloonCount> balloons;
    std::shared_ptr<engine::Sprite> topLetter;
    bool popped = false;
    std::shared_ptr<engine::SkeletonNode> guide;
    IdleVariety idleAnimations;
    std::shared_ptr<EndPanel> endPanel;
    engine::Vec2 touchPoint;
    WrongTaps wrongTaps;
};
