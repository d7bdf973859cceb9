// One letter with three pictures of words that begin with it ("A is for apple"): a tap on a
// picture says the letter, "is for" and the word; seven toys play along when tapped; Next and
// Back step through the alphabet, and Next after Z leads back to the letter picker.
#pragma once

#include "kit/GameScreen.h"
#include "kit/Toy.h"

#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/SkeletonNode.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

#include <array>
#include <memory>
#include <string>

class AlphabetPictures final : public GameScreen {
public:
    static constexpr int kPictures = 3;
    static constexpr int kToys = 7;

    /// A scene holding the screen for the letter in `AlphabetNo`.
    static engine::ScenePtr createScene();
    static std::shared_ptr<AlphabetPictures> create();

    std::string className() const override { return "AlphabetPictures"; }

    /// "Lets learn new words.mp3", on the first entry of a visit.
    void GameStartSound();
    /// The letter's name.
    void SpeachSound1();
    /// "Is_For.mp3".
    void SpeachSound2();
    /// The word of the last tapped picture; the third word heard makes the letter seen.
    void SpeachSound3();
    /// Lets the pictures be tapped again after a word.
    void StartTouch();
    /// Opens the screen for the (changed) letter, or the letter picker after Z.
    void RedirectLevel();
    /// Dims Next past Z and Back on A; a dimmed button does not react.
    void update(float dtSeconds) override;

    // What the screen shows, for tests and tools. Places and toys count from 1.
    int pictureNumberAt(int place) const { return pictureNumber[place]; }
    engine::Sprite& picture(int place) const { return *wordPicture[place]; }
    engine::Sprite& toy(int k) const;
    engine::Sprite& next() const { return *nextButton; }
    engine::Sprite& back() const { return *backButton; }
    engine::BitmapLabel& letter() const { return *letterLabel; }
    engine::SkeletonNode& guideFigure() const { return *guide; }
    bool isSpeaking() const { return speechLocked; }
    /// The word at `place` was said since the screen was built.
    bool wordWasHeard(int place) const { return wordHeard[place]; }

private:
    void init();
    void buildPictures();
    void buildToys();
    void speakIntroduction();

    bool touchBegan(const engine::Touch& touch);
    void touchMoved(const engine::Touch& touch);
    void touchEnded(const engine::Touch& touch);
    /// Presses a live button and steps `AlphabetNo` by `step` within 1 … 27.
    bool press(engine::Sprite& button, int step);
    void sayWord(int place);

    engine::Vec2 touchPoint;
    int n_ = 1; // the letter on screen, read from AlphabetNo at creation

    std::shared_ptr<engine::BitmapLabel> letterLabel;
    std::array<int, kPictures + 1> pictureNumber{};
    std::array<std::shared_ptr<engine::Sprite>, kPictures + 1> wordPicture;
    std::array<std::unique_ptr<Toy>, kToys + 1> toys;
    std::shared_ptr<engine::Sprite> nextButton, backButton;
    std::shared_ptr<engine::SkeletonNode> guide;
    int touchedPicture = 1;
    std::array<bool, kPictures + 1> wordHeard{}; // by place: its word was said on this screen
    bool speechLocked = false;
};
