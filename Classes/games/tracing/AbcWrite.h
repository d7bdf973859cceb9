// Tracing a letter on the fairground, shared by the capital and the small-letter scenes: the
// child paints the letter piece by piece in writing order while a hand shows each stroke,
// hears praise after each stroke and a celebration at the end, then moves on with Next or
// Back. The two scenes play by the same rules; what sets them apart is one TracingKind.
#pragma once

#include "games/tracing/LetterStrokes.h"
#include "games/tracing/TracingWheel.h"
#include "kit/GameScreen.h"
#include "state/Game.h"

#include "engine/Scene.h"
#include "engine/SkeletonNode.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

/// Everything in which the capital and the small-letter scene differ.
struct TracingKind {
    const char* className;
    LetterCase letterCase;
    /// The shared variable holding the letter, 1 … 26, which Next and Back change.
    int* letter;
    /// Its row in the table of games (leave control slot, letter picker).
    Game game;
    /// The guide stands a little to the left for this letter (0: never).
    int guideShiftedFor;
    /// Whether the pose set at creation loops.
    bool firstPoseLoops;
    /// How long the guide talks over the opening line and the letter's name.
    float openingTalkSeconds;
    /// Delay of the completion clip after the last piece written at a touch begin / in a move.
    float completionClipAfterBegin;
    float completionClipAfterMove;
};

/// The tracing scene's layer. Built whole by create(); the engine then drives it through the
/// touch listener, the per-frame update and the timers it schedules.
class AbcWrite : public GameScreen {
public:
    /// The scene's tag for its leave overlay, which the wide-screen squeeze leaves alone.
    static constexpr int kOverlayTag = 1234;
    /// The tag every cloud carries.
    static constexpr int kCloudTag = 100;
    static constexpr int kWheelSeats = kTracingWheelSeats;
    /// The tracing sounds are cut off after these times, and none starts again before.
    static constexpr float kFirstStrokeSoundSeconds = 1.18f;
    static constexpr float kDrawSoundSeconds = 2.74f;

    std::string className() const override { return kind_.className; }

    /// Starts the hint hand along `path` (unsqueezed design points), over and over.
    void hintAnimation(const LetterStrokes::Path& path);
    /// Praise after a finished stroke.
    void CalpingSound();
    /// The celebration dance, 1.5 s after the completion voice began.
    void PlayAnimation();
    /// Ends the tracing sound: a new one may start.
    void proSoundRun();
    /// Says the letter's name.
    void WhichAlphabetSound();
    /// Says the opening line of the tracing games.
    void OneTimeSoundPlay();
    /// The completion clip, a little after the last piece.
    void GameOverSound();
    /// Leaves for the same scene on the (possibly changed) letter, or for the picker after
    /// the last letter.
    void RedirectLevel();
    /// Adds a cloud two times in three (every 5 s).
    void CloudMovescall();

    /// Places the seats at their hooks, then dims Back on the first letter and Next on the
    /// last until it is written.
    void update(float dtSeconds) override;

    // What the scene shows, for tests and tools.
    int letterNumber() const { return n_; }
    int nextPiece() const { return startIndex; }
    int stroke() const { return currentStroke; }
    bool isStrokeReady() const { return strokeReady; }
    bool isLetterDone() const { return letterDone; }
    const LetterStrokes& strokes() const { return set_; }
    engine::Sprite& piece(int k) const { return *pieces.at(k); }
    engine::Sprite& strokePicture(int s) const { return *strokePictures.at(s); }
    engine::Sprite& hand() const { return *hintHand; }
    engine::Sprite& next() const { return *nextButton; }
    engine::Sprite& back() const { return *backButton; }
    engine::SkeletonNode& guideFigure() const { return *guide; }
    engine::Sprite& seat(int i) const { return *wheelSeats.at(i); }
    engine::Sprite& hook(int i) const { return *wheelHooks.at(i); }
    engine::Sprite& wheelPicture() const { return *wheel; }

protected:
    /// The pictures the scene of `kind` loads for its letter now, the largest first: what a
    /// picker has decoded ahead while the scene is yet to be built.
    static std::vector<std::string> picturesFor(const TracingKind& kind);
    explicit AbcWrite(const TracingKind& kind);
    /// Builds the scenery, then the letter and the controls, then squeezes for wide screens.
    void init();

private:
    std::vector<std::string> picturesLargestFirst() const { return picturesFor(kind_); }
    void buildScenery();
    void buildWheel();
    void buildPlay();
    void applyWideScreen();
    void placeSeats();
    engine::ActionPtr sway(float degrees) const;

    bool touchBegan(const engine::Touch& touch);
    void touchMoved(const engine::Touch& touch);
    void touchEnded(const engine::Touch& touch);
    void pressButton(engine::Sprite& button, int direction);
    /// Writes the next piece if the touch is on its painted band and a piece may be written.
    void writePiece(const engine::Touch& touch);
    void checkCompletion(bool duringMove);
    void startTracingSound();

    const TracingKind& kind_;
    const LetterStrokes& set_;
    const int n_;

    // Scenery.
    std::vector<std::shared_ptr<engine::Sprite>> trees;
    std::shared_ptr<engine::Layer> wheelLayer;
    std::shared_ptr<engine::Sprite> wheel;
    std::array<std::shared_ptr<engine::Sprite>, kWheelSeats + 1> wheelHooks, wheelSeats;
    std::shared_ptr<engine::Sprite> frontBackground, sideObject;

    // Play.
    std::shared_ptr<engine::SkeletonNode> guide;
    std::shared_ptr<engine::Sprite> hintHand, touchMarker, letterPicture, overlayPicture;
    std::vector<std::shared_ptr<engine::Sprite>> strokePictures, pieces;
    std::shared_ptr<engine::Sprite> nextButton, backButton;
    engine::Vec2 touchPoint;
    int startIndex = 1;
    int currentStroke = 1;
    bool strokeReady = true;
    bool soundBusy = false;
    unsigned strokeSoundId = 0;
    bool letterDone = false;
    bool completionVoicePending = false;
    bool completionSoundScheduled = false;
    bool lastLetterDone = false;
};
