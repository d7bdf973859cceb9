// Finding the picture that begins with a letter: three drawers open on three pictures, and
// exactly one of them starts with the letter shown. A wrong picture gets a cross and a
// grumble, the right one a tick, the letter, "is for" and its word; then the guide celebrates
// and the end panel offers the next question, in a new scene. The room around the drawers
// (a swinging tree frame, a window, ten toys) plays along until the panel comes.
#pragma once

#include "kit/GameScreen.h"
#include "kit/GuideCharacter.h"
#include "kit/Toy.h"

#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/SkeletonNode.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

#include <array>
#include <memory>
#include <string>

class EndPanel;

class FindPictures final : public GameScreen {
public:
    static constexpr int kSlots = 3;
    static constexpr int kToys = 10;

    /// A scene holding a newly built question.
    static engine::ScenePtr createScene();
    static std::shared_ptr<FindPictures> create();

    std::string className() const override { return "FindPictures"; }

    /// Opens the three drawers, 1 s after the question is built.
    void OpenDrawer();
    /// Ends the lock on the pictures, 1.4 s after a picture tap.
    void StartTouch();
    /// Praise and the happy dance, 3.4 s after the right picture.
    void timerUpdate();

    // What the room shows, for tests and tools. Slots and toys count from 1.
    int target() const { return targetLetter; }
    int letterIn(int slot) const { return slotLetter[slot]; }
    int pictureNumberIn(int slot) const { return pictureNumber[slot]; }
    engine::Sprite& picture(int slot) const { return *slotPicture[slot]; }
    engine::Sprite& mark(int slot) const { return *pictureMark[slot]; }
    engine::Sprite& drawer(int slot) const { return *drawers[slot]; }
    engine::Sprite& tree() const { return *treeFrame; }
    engine::Sprite& windowPicture() const { return *window; }
    engine::Sprite& toy(int k) const { return toys[k]->picture(); }
    engine::BitmapLabel& letter() const { return *letterLabel; }
    engine::SkeletonNode& guideFigure() const { return *guide; }
    EndPanel& panel() const { return *endPanel; }
    bool isFound() const { return found; }

private:
    void init();
    void buildRoom();
    void drawQuestion();
    void buildDrawers();
    void buildToys();
    void speakIntroduction();
    void buildEndPanel();

    bool touchBegan(const engine::Touch& touch);
    void touchMoved(const engine::Touch& touch);
    void touchEnded(const engine::Touch& touch);
    void swingTree();
    void toggleWindow();
    void tapPicture(int slot);
    void rightAnswer(int slot);
    void wrongAnswer(int slot);

    engine::Vec2 touchPoint;

    int targetLetter = 1;
    std::array<int, kSlots + 1> slotLetter{};
    std::array<int, kSlots + 1> pictureNumber{};
    std::array<std::shared_ptr<engine::Sprite>, kSlots + 1> slotPicture, pictureMark, drawers;
    std::shared_ptr<engine::Sprite> treeFrame, window;
    bool windowOpen = false;
    std::array<std::unique_ptr<Toy>, kToys + 1> toys;
    std::shared_ptr<engine::BitmapLabel> letterLabel;
    std::shared_ptr<engine::SkeletonNode> guide;
    IdleVariety idleAnimations;
    bool pickLocked = false;
    bool found = false;
    std::shared_ptr<EndPanel> endPanel;
};
