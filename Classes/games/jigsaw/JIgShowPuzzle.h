// The jigsaw: a picture of a word cut at run time into six pieces by alpha masks, so any
// picture an artist drops in becomes a puzzle. The pieces wait in a row at the bottom over a
// faint copy of the picture; dropped on its own place a piece snaps in, anywhere else it flies
// back. The sixth piece brings the whole picture back, its word and a new picture.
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

class JIgShowPuzzle final : public GameScreen {
public:
    static constexpr int kPieces = 6;
    /// Opacity of a loose piece, which may be picked; a placed piece is at 254.
    static constexpr std::uint8_t kLoose = 255;
    static constexpr std::uint8_t kPlaced = 254;
    /// A piece's scale in the tray, while dragged, and once placed.
    static constexpr float kTrayScale = 0.5f;
    static constexpr float kHeldScale = 0.9f;
    /// How long a piece takes to fly back or snap in.
    static constexpr float kFlySeconds = 0.2f;
    /// Completion to the end panel.
    static constexpr float kEndPanelSeconds = 3.75f;

    /// A scene holding a new puzzle.
    static engine::ScenePtr createScene();

    /// The piece of `picture` that `mask` cuts: an image the size of the mask (times its
    /// scale) holding the picture's own pixels where they lie under the mask, with the mask's
    /// alpha (times the picture's), and nothing elsewhere. Both are placed in the same parent.
    /// Drawn on the CPU, so it is the same on every renderer. A missing mask gives an empty
    /// piece.
    static std::shared_ptr<engine::Sprite> maskedSpriteWithSprite(const engine::Sprite& picture,
                                                                  const engine::Sprite& mask);

    std::string className() const override { return "JIgShowPuzzle"; }

    /// Every frame: each decoration takes its piece's position and scale.
    void timerUpdateCheck();
    /// A praise line drawn from the whole list, at once.
    void Appreciation();
    /// The closing celebration, 3.75 s after completion.
    void timerUpdate();

    // What the board shows, for tests and tools (pieces 1 … 6).
    int pictureNumber() const { return P; }
    engine::Sprite& picture() const { return *wholePicture; }
    engine::Sprite& piece(int i) const { return *pieces.at(i); }
    engine::Sprite& mask(int i) const { return *masks.at(i); }
    engine::Sprite& decoration(int i) const { return *fronts.at(i); }
    /// Where piece `i` belongs (layer space).
    static engine::Vec2 target(int i);
    int placedCount() const { return placed; }
    int selectedPiece() const { return selected; }
    bool isCompleted() const { return completed; }
    bool isPictureRevealed() const { return revealed; }
    EndPanel& endPanel() const { return *endLayer; }

private:
    void init();
    void cutPieces();
    void layOutTray();

    bool touchBegan(const engine::Touch& touch);
    void touchMoved(const engine::Touch& touch);
    void touchEnded(const engine::Touch& touch);
    void touchCancelled(const engine::Touch& touch);
    void place(int i);
    void sendBack(int i);
    void complete();
    void revealPicture();

    int P = 1;
    std::shared_ptr<engine::Sprite> wholePicture;
    std::array<std::shared_ptr<engine::Sprite>, kPieces + 1> masks, pieces, fronts;
    engine::Vec2 touchPoint;
    int selected = 0;
    int holdingTouch = -1;
    engine::Vec2 returnPosition;
    int placed = 0;
    bool completed = false;
    bool revealed = false;
    std::shared_ptr<engine::SkeletonNode> guide;
    std::shared_ptr<EndPanel> endLayer;
};
