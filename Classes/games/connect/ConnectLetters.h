// Joining capital letters to their small letters: four pairs on a board, the capitals in the
// top row and the small letters below, each row in its own random order. The child drags a
// line from a card to its partner; the joined line stays on the board. After the fourth pair
// the guide celebrates and an end panel offers the next board, in a new scene.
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

class ConnectLetters final : public GameScreen {
public:
    static constexpr int kPairs = 4;

    /// A scene holding a newly built board.
    static engine::ScenePtr createScene();
    static std::shared_ptr<ConnectLetters> create();

    std::string className() const override { return "ConnectLetters"; }

    /// Praise after a joined pair.
    void Appreciation();
    /// The completion voice, 2 s after the fourth pair.
    void GameOver();
    /// The happy dance, 3 s after the fourth pair.
    void timerUpdate();
    /// Ends the pick lock, 0.3 s after a pick.
    void StartTouch();

    // What the board shows, for tests and tools. Pairs are numbered 0 … 3 in drawing order.
    int letterOf(int pair) const { return pairLetter[pair]; }
    engine::Sprite& capital(int pair) const { return *capitalCard[pair]; }
    engine::Sprite& small(int pair) const { return *smallCard[pair]; }
    engine::Sprite& capitalLetterPicture(int pair) const { return *capitalLetter[pair]; }
    engine::Sprite& smallLetterPicture(int pair) const { return *smallLetter[pair]; }
    engine::Sprite& line() const { return *dragLine; }
    EndPanel& panel() const { return *endPanel; }
    engine::SkeletonNode& guideFigure() const { return *guide; }
    bool isJoined(int pair) const { return pairConnected[pair]; }
    int joinedCount() const { return connectedCount; }

private:
    void init();
    void drawLetters();
    void buildCards();
    void placeCards();
    void buildEndPanel();

    bool touchBegan(const engine::Touch& touch);
    void touchMoved(const engine::Touch& touch);
    void touchEnded(const engine::Touch& touch);
    void touchCancelled(const engine::Touch& touch);
    void pick(engine::Sprite& card, int finger);
    /// Stretches and turns the line from its start to the finger.
    void orientLine();
    void join(int pair);
    void resetDrag();
    void complete();

    std::array<int, kPairs> pairLetter{};
    std::array<int, kPairs> letterStyle{};
    std::array<bool, kPairs> pairConnected{};
    std::array<std::shared_ptr<engine::Sprite>, kPairs> capitalCard, smallCard;
    std::array<std::shared_ptr<engine::Sprite>, kPairs> capitalLetter, smallLetter;
    std::shared_ptr<engine::Sprite> dragLine;
    engine::Vec2 lineStart;
    engine::Vec2 touchPoint;
    int startTag = 0;
    int endTag = 0;
    int connectedCount = 0;
    bool pickLocked = false;
    bool drawing = false;
    int dragFinger = -1; // the touch id drawing the line while `drawing`
    std::shared_ptr<engine::SkeletonNode> guide;
    std::shared_ptr<EndPanel> endPanel;
};
