// Balloon pop: ten balloons drift and bounce about the sky on the physics world, five of them
// carrying the letter on the board at the top. Each of the first four pops is praised; the
// fifth sends the rest flying off the top, and the guide says the letter and a word for it
// as the end panel comes in. The game's letter is its own: AlphabetNo is left alone.
#pragma once

#include "games/balloons/Balloon.h"
#include "kit/GameScreen.h"
#include "kit/GuideCharacter.h"

#include "engine/Physics.h"
#include "engine/Scene.h"
#include "engine/ScenePhysics.h"
#include "engine/SkeletonNode.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

#include <array>
#include <memory>
#include <string>

class EndPanel;

class BallonPop final : public GameScreen {
public:
    static constexpr int kBalloonCount = 10;
    static constexpr int kTargets = 5;
    /// Seconds between two kicks of the balloons.
    static constexpr float kKickSeconds = 4.0f;

    /// A new question in a scene of its own, on a physics world of gravity (0, 0).
    static engine::ScenePtr createScene();

    std::string className() const override { return "BallonPop"; }

    /// Fills the guide's list of idle poses (nothing here reads it).
    void NormalAnimation();
    /// The kick: every balloon's velocity becomes half its position, so all head up and to
    /// the right together, the faster the farther they are from the bottom-left corner.
    void kickBalloons();
    /// The guide's talk over the letter and the word, and the completion tune; 1.2 s after
    /// the last pop.
    void timerUpdate();

    // What the scene shows, for tests and tools.
    int targetLetterNumber() const { return targetLetter; }
    engine::Sprite& balloon(int j) const { return *balloons.at(j); }
    engine::PhysicsBody& body(int j) const { return *balloonBodies.at(j); }
    engine::Sprite& obstaclePicture() const { return *obstacle; }
    EndPanel& panel() const { return *endPanel; }
    engine::SkeletonNode& guideFigure() const { return *guide; }
    int popped() const { return poppedCount; }
    bool isFinished() const { return finished; }

private:
    void init(engine::ScenePhysics& world);
    void buildWalls();
    void buildBoardLetter();
    void buildBalloons();
    void buildGuide();
    void buildObstacle();

    bool touchBegan(const engine::Touch& touch);
    void touchMoved(const engine::Touch& touch);
    void touchEnded(const engine::Touch& touch);
    void popRight(engine::Sprite& balloon);
    void Completion();

    engine::ScenePhysics* physics = nullptr;
    int targetLetter = 0;
    std::array<std::shared_ptr<engine::Sprite>, kBalloonCount> balloons;
    std::array<std::shared_ptr<engine::PhysicsBody>, kBalloonCount> balloonBodies;
    int targetCount = 0;
    int poppedCount = 0;
    bool finished = false;
    std::shared_ptr<engine::Sprite> obstacle;
    std::shared_ptr<engine::SkeletonNode> guide;
    IdleVariety idleAnimations;
    std::shared_ptr<EndPanel> endPanel;
    engine::Vec2 touchPoint;
    WrongTaps wrongTaps;
};
