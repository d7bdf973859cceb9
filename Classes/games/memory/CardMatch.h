// Memory cards: twelve cards face down on a 4 × 3 grid, six letters on two cards each. The
// child turns two at a time; the guide names each letter, praises a pair and says its word,
// grumbles at a wrong pair, which then turns back. Six pairs win a fresh deal.
#pragma once

#include "kit/GameScreen.h"

#include "engine/Scene.h"
#include "engine/SkeletonNode.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

#include <array>
#include <memory>
#include <string>

class EndPanel;

class CardMatch final : public GameScreen {
public:
    static constexpr int kCards = 12;
    static constexpr int kPairs = 6;
    /// Face opacity of a closed card that may be opened; open and matched faces are at 254.
    static constexpr std::uint8_t kClosed = 255;
    static constexpr std::uint8_t kOpen = 254;
    /// How long the dealt board shows face up before the cards turn and touches count.
    static constexpr float kPreviewSeconds = 4.25f;
    /// How long a finished try keeps every card shut.
    static constexpr float kPairLockSeconds = 1.1f;

    /// A scene holding a newly dealt board.
    static engine::ScenePtr createScene();

    std::string className() const override { return "CardMatch"; }

    /// Ends the preview: touches count from now on, and the cards turn face down.
    void StartTouchScreen();
    /// Turns every closed card face down (the backs of matched cards have left the board).
    void FlipCard();
    /// Ends the pair lock.
    void EnableTouch();
    /// The closing celebration, 4 s after the sixth pair.
    void timerUpdate();

    // What the board shows, for tests and tools (cards 1 … 12).
    engine::Sprite& face(int card) const { return *faces.at(card); }
    engine::Sprite& back(int card) const { return *backs.at(card); }
    /// The letter on `card`, 1 = A … 26 = Z.
    int letterOf(int card) const { return faces.at(card)->tag(); }
    int pairsFound() const { return pairs; }
    bool isInPreview() const { return previewGuard; }
    bool isPairLocked() const { return pairLock; }
    EndPanel& endPanel() const { return *endLayer; }
    engine::SkeletonNode& guideFigure() const { return *guide; }

private:
    void init();
    void dealCards();

    bool touchBegan(const engine::Touch& touch);
    void openCard(int card);
    void resolvePair();
    void resolveMismatch();
    void win();

    void turnFaceUp(int card);

    std::array<std::shared_ptr<engine::Sprite>, kCards + 1> faces, backs;
    int openInTry = 0;
    bool firstCardOpen = false;
    int firstLetter = 0, firstCard = 0, secondLetter = 0, secondCard = 0;
    int pairs = 0;
    bool previewGuard = false;
    bool pairLock = false;
    std::shared_ptr<engine::SkeletonNode> guide;
    std::shared_ptr<EndPanel> endLayer;
};
