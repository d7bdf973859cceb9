// The tracing scenes played with touches over the generated asset kit: writing in order, one
// piece per event, strokes that need a fresh touch, the tracing sounds' cut-offs, completion,
// the buttons, the hint and the fairground wheel.
#include "GameFixture.h"
#include "LetterSetParam.h"
#include "ProgressFolder.h"
#include "games/tracing/AbcWrite.h"
#include "games/tracing/AbcWriteCapital.h"
#include "games/tracing/AbcWriteSmall.h"
#include "state/GameState.h"

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace {

using engine::TouchPhase;
using engine::Vec2;

// Plays the letter-writing scenes with injected touches and checks writing order, sounds, timing,
// buttons and saved counts. A test opens a letter, which sets the letter's global and then builds
// the scene, and aims its touches at points read from the piece pictures themselves. Each touch
// helper also ticks the application once, so a touch costs one frame, and most timing checks allow
// two frames of slack. The scene, the application and several globals are shared state, so a test
// that runs several cases usually starts each with a fresh run.
constexpr int kA = 1, kB = 2, kO = 15, kY = 25, kZ = 26;

struct Tracing : ::testing::Test, gametest::EventsMixin {
    // Held by pointer so that a run can be ended and replaced in the middle of a test.
    std::unique_ptr<engine::Application> app;

    void SetUp() override { fresh(); }
    /// A new run: start values, the wide layout, a fixed seed and a new application.
    void fresh() {
        // The old application must go before the globals are reset and the next one is built;
        // assigning over it would construct the new one while the old still lives.
        app.reset();
        resetGameState();
        // Keeps these runs from leaving counts on the device. The test that reads saved counts
        // sets up its own folder.
        Progress::shared().keepOnDevice(false);
        isIphone = true;
        I5Width = 44;
        // Marks the opening line as already said, so the letter's name comes at 0.1 s instead of 2
        // s. A test of the first visit clears this again after the fresh start.
        OneTimeSoundCall = true;
        engine::PictureCache::shared().setAssetRoot(ILVORA_ASSETS);
        startCapture();
        // Clouds and other random choices then repeat from run to run.
        engine::seedRandom(11);
        app = std::make_unique<engine::Application>();
    }
    void TearDown() override {
        // The application is destroyed while the log is still being captured, and only then does
        // the capture end.
        app.reset();
        stopCapture();
    }

    // The letter's global is set before the scene is created, because the scene takes its letter
    // from there. One tick lets the scene start before the caller looks at it. The result refers
    // to this screen only, so after a scene change the caller has to ask for the current one
    // again.
    AbcWrite& open(LetterCase letterCase, int n) {
        if (letterCase == LetterCase::Capital) {
            whichCapitalLetter = n;
            app->runWithScene(AbcWriteCapital::createScene());
        } else {
            whichSmallLetter = n;
            app->runWithScene(AbcWriteSmall::createScene());
        }
        app->tick();
        return screen();
    }
    // The game is the first child of the running scene. The cast throws when that child is
    // something else, such as a letter picker.
    static AbcWrite& screen() {
        return dynamic_cast<AbcWrite&>(
            *engine::Director::shared().runningScene()->children().front());
    }

    // The tick gives the game a frame to act on the touch before the caller checks the result, and
    // it moves the clock on by that frame.
    void touch(TouchPhase phase, Vec2 at) {
        app->injectTouch(phase, at);
        app->tick();
    }
    void down(Vec2 at) { touch(TouchPhase::Began, at); }
    void move(Vec2 at) { touch(TouchPhase::Moved, at); }
    void up(Vec2 at) { touch(TouchPhase::Ended, at); }
    void seconds(double s) { app->advanceSeconds(s); }

    /// A point on screen well inside piece k's painted band and off its neighbours, so a
    /// touch there can write piece k and no other.
    static Vec2 onPiece(const AbcWrite& w, int k) {
        const engine::Image& image = *w.piece(k).image();
        // Pieces count from 1. A neighbour before the first or after the last piece reads as fully
        // transparent, so the end pieces need no special case.
        auto alphaOf = [&w](int piece, int x, int y) -> int {
            if (piece < 1 || piece > w.strokes().pieceCount[w.letterNumber()])
                return 0;
            return w.piece(piece).image()->alpha(x, y);
        };
        // The first pass finds the middle of the fully opaque pixels. On a curved piece that
        // middle can lie off the band, so it only serves as a target for the second pass.
        double sumX = 0, sumY = 0;
        int count = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (image.alpha(x, y) == 255) {
                    sumX += x;
                    sumY += y;
                    ++count;
                }
        EXPECT_GT(count, 0) << w.piece(k).fileName();
        const Vec2 mean{static_cast<float>(sumX / count), static_cast<float>(sumY / count)};
        // Stays at -1, -1 if no pixel qualifies, which gives a touch point just outside the
        // picture.
        Vec2 best{-1, -1};
        float bestDistance = 1e9f;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                // Any trace of a neighbour rules the pixel out, however faint, since a touch there
                // could meet two pieces.
                if (image.alpha(x, y) != 255 || alphaOf(k - 1, x, y) || alphaOf(k + 1, x, y))
                    continue;
                const float d = Vec2{static_cast<float>(x), static_cast<float>(y)}.distance(mean);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = {static_cast<float>(x), static_cast<float>(y)};
                }
            }
        // Picture rows count down from the top while node coordinates rise from the bottom, and
        // the half moves to the pixel's centre. In a picture 100 high, pixel (10, 20) becomes
        // (10.5, 79.5).
        return w.piece(k).convertToWorldSpace(
            {best.x + 0.5f, static_cast<float>(image.height) - best.y - 0.5f});
    }

    /// Writes pieces up to `last` with one touch per stroke, the finger lifted at each stroke
    /// that waits for it; the finger stays down on `last`.
    void writeUpTo(int last) {
        AbcWrite& w = screen();
        // Each call begins with a new touch, even if an earlier call left the finger down.
        bool fingerDown = false;
        while (w.nextPiece() <= last) {
            const int k = w.nextPiece();
            const Vec2 at = onPiece(w, k);
            // A finished stroke refuses the touch that wrote it, so the finger is lifted here and
            // the next piece gets a touch of its own.
            if (!w.isStrokeReady()) {
                up(at);
                fingerDown = false;
            }
            if (fingerDown) {
                move(at);
            } else {
                down(at);
                fingerDown = true;
            }
            // Leaves the helper when a piece is not written; without it the loop would try the
            // same piece for ever. The calling test goes on after such a failure.
            ASSERT_EQ(w.nextPiece(), k + 1) << w.piece(k).fileName() << " was not written";
        }
    }

    static bool written(const AbcWrite& w, int k) { return w.piece(k).opacity() == 255; }
    // Reads only the class name, so it also works on a picker, where the cast to a writing screen
    // would throw.
    static std::string runningScene() {
        return engine::Director::shared().runningScene()->children().front()->className();
    }
};

TEST_F(Tracing, OpeningLineOncePerVisitThenTheLetterWithTheGuideTalkingOverIt) {
    struct Case {
        LetterCase letterCase;
        bool introduced;
        double letterAt, talkSeconds;
    };
    for (const Case c :
         {Case{LetterCase::Capital, false, 2.0, 2.3}, Case{LetterCase::Small, false, 2.0, 2.0},
          Case{LetterCase::Capital, true, 0.1, 0.3}, Case{LetterCase::Small, true, 0.1, 0.3}}) {
        SCOPED_TRACE(testing::Message() << letterSetName(c.letterCase) << c.introduced);
        fresh();
        // Has to follow the fresh start, which sets the flag to true.
        OneTimeSoundCall = c.introduced;
        const double start = app->timeSeconds();
        AbcWrite& w = open(c.letterCase, 3);
        // Opening sets the flag whichever way it began, so a later visit skips the opening line.
        EXPECT_TRUE(OneTimeSoundCall);
        EXPECT_EQ(w.guideFigure().current(0)->name, "hand_right_2_talk");
        // The guide is checked on both sides of the change: for a capital's first visit it still
        // talks at about 2.25 s and stands still at about 2.35 s.
        seconds(c.talkSeconds - 0.05);
        EXPECT_EQ(w.guideFigure().current(0)->name, "hand_right_2_talk");
        seconds(0.1);
        EXPECT_EQ(w.guideFigure().current(0)->name, "still_1");
        seconds(2);
        EXPECT_NEAR(timeOf("effect", {{"file", "3_1_Cap.mp3"}}) - start, c.letterAt,
                    2 * gametest::kFrame);
        EXPECT_EQ(plays("Lets learn to write alphabets.mp3"), c.introduced ? 0u : 1u);
    }
    // Only the capital W moves the guide aside.
    EXPECT_EQ(open(LetterCase::Capital, 23).guideFigure().position(), (Vec2{120, 165}));
    // Letter 23 in both sets: the capital has the guide at x 120, the small one keeps it at 140.
    EXPECT_EQ(open(LetterCase::Small, 23).guideFigure().position(), (Vec2{140, 165}));
}

// Entering takes every picture from the worker threads, the first time too, for a capital and
// a small letter with the most pieces.
TEST_F(Tracing, EveryPictureIsNamedAheadOfTheBuild) {
    for (LetterCase letterCase : {LetterCase::Capital, LetterCase::Small}) {
        // Pictures cached by an earlier test would hide one that the preload forgot to name.
        engine::PictureCache::shared().clear();
        // The counter is compared with its earlier value, so the check doesn't depend on clearing
        // the cache to zero it.
        const auto before = engine::PictureCache::shared().counts();
        open(letterCase, kB);
        EXPECT_EQ(engine::PictureCache::shared().counts().notPreloaded, before.notPreloaded)
            << "pictures no preload named";
    }
}

TEST_F(Tracing, PiecesAreWrittenOnlyInOrderAndOnePerEvent) {
    AbcWrite& w = open(LetterCase::Capital, kA);
    // The touch starts on the wrong piece and stays down. The move that follows can still write
    // piece 1, so a bad start doesn't spoil the touch.
    down(onPiece(w, 2));
    EXPECT_FALSE(written(w, 2));
    EXPECT_EQ(w.nextPiece(), 1);
    EXPECT_TRUE(effectsNamed("CapitalProSound").empty()) << "a wrong piece makes no sound";

    move(onPiece(w, 1));
    EXPECT_TRUE(written(w, 1));
    EXPECT_FALSE(written(w, 2));
    move(onPiece(w, 3)); // skipping ahead does nothing
    EXPECT_EQ(w.nextPiece(), 2);
    move(onPiece(w, 2));
    EXPECT_TRUE(written(w, 2));
    EXPECT_EQ(w.nextPiece(), 3);

    move(onPiece(w, 1)); // back over a written piece, or beside the letter
    move({100, 700});
    EXPECT_EQ(w.nextPiece(), 3);
}

TEST_F(Tracing, AFinishedStrokeWaitsForTheFingerToLift) {
    AbcWrite& w = open(LetterCase::Capital, kA);
    // Piece 10 ends the first stroke of capital A, and piece 11 begins the second.
    writeUpTo(10);
    EXPECT_EQ(w.stroke(), 2);
    EXPECT_FALSE(w.isStrokeReady());
    EXPECT_TRUE(w.strokePicture(2).isVisible());
    EXPECT_FALSE(w.strokePicture(3).isVisible());
    // The hint moves over to stroke 2, squeezed like the letter.
    EXPECT_TRUE(w.hand().isVisible());
    // The squeeze works from the centre line at 512: 512 + 0.75 * 21 = 527.75. Height is left
    // alone.
    EXPECT_EQ(w.hand().position(), (Vec2{512 + 0.75f * (533 - 512), 596}));

    EXPECT_EQ(praises(), 0u);
    // Just past the 0.1 s delay; the check before it shows that the praise doesn't come with the
    // stroke itself.
    seconds(0.12);
    EXPECT_EQ(praises(), 1u) << "praise 0.1 s after the stroke";

    move(onPiece(w, 11));
    EXPECT_FALSE(written(w, 11)) << "the same touch may not go on into stroke 2";
    // The lift makes the stroke ready, and only the new touch writes the piece.
    up(onPiece(w, 11));
    down(onPiece(w, 11));
    EXPECT_TRUE(written(w, 11));
}

// A touch the system takes away ends the stroke as a lift does: the next stroke takes a new
// touch, and after the last piece the completion voice comes at once.
TEST_F(Tracing, ACancelledTouchEndsTheStrokeLikeALift) {
    AbcWrite& w = open(LetterCase::Capital, kA);
    writeUpTo(10);
    touch(TouchPhase::Cancelled, onPiece(w, 10));
    EXPECT_TRUE(w.isStrokeReady());
    down(onPiece(w, 11));
    EXPECT_TRUE(written(w, 11));

    writeUpTo(w.strokes().pieceCount[kA]);
    ASSERT_TRUE(w.isLetterDone());
    // The place of the cancelled touch doesn't matter, as this one is far from the letter.
    touch(TouchPhase::Cancelled, {0, 0});
    seconds(0.4);
    EXPECT_EQ(w.guideFigure().current(0)->name, "hand_right_2_talk") << "the completion voice";
}

TEST_F(Tracing, HalfwayStrokeChangeOfOGoesOnWithoutPraiseOrLift) {
    AbcWrite& w = open(LetterCase::Capital, kO);
    // Piece 5 ends the first half of the O. The stroke number changes but the stroke is ready at
    // once, so a plain move goes on to piece 6.
    writeUpTo(5);
    EXPECT_EQ(w.stroke(), 2);
    EXPECT_TRUE(w.isStrokeReady());
    move(onPiece(w, 6));
    EXPECT_TRUE(written(w, 6));
    // Well beyond the 0.1 s after which a finished stroke of A is praised.
    seconds(0.5);
    EXPECT_EQ(praises(), 0u);
}

TEST_F(Tracing, TracingSoundsAreRateLimitedAndCutOff) {
    struct Case {
        int firstPiece; // written before the timing starts; the stroke's sound is then free
        const char* clip;
        double limit;
    };
    for (const Case c : {Case{0, "CapitalProSound_2.mp3", 1.18}, Case{7, "draw.mp3", 2.74}}) {
        SCOPED_TRACE(c.clip);
        fresh();
        AbcWrite& w = open(LetterCase::Capital, kB);
        if (c.firstPiece) {
            writeUpTo(c.firstPiece);
            // Longer than both limits, so no sound from the earlier pieces still runs when the
            // timing starts.
            seconds(3);
            up(onPiece(w, c.firstPiece));
        }
        // Drops the sounds of the preparation, so the counts below start from zero.
        engine::EventLog::shared().clearCaptured();
        const double start = app->timeSeconds();
        down(onPiece(w, c.firstPiece + 1));
        // Two pieces are written in quick succession, yet the clip plays once.
        move(onPiece(w, c.firstPiece + 2));
        EXPECT_EQ(plays(c.clip), 1u);
        ASSERT_EQ(plays(c.clip), 1u);
        // The id ties the later stop to this very sound rather than to another that happened to
        // end.
        const long long id = idOf(c.clip);

        // For the 1.18 s limit, this wait and the three touches bring the clock to about 1.13 s,
        // where a new piece must stay silent.
        app->advanceSeconds(c.limit - 0.1);
        move(onPiece(w, c.firstPiece + 3));
        EXPECT_EQ(plays(c.clip), 1u) << "no new sound within " << c.limit << " s";
        EXPECT_TRUE(find("effect", {{"op", "stop"}}).empty());

        // The clock passes the limit, to about 1.28 s in the first case. The running sound is
        // stopped there, and the next piece may start a new one.
        app->advanceSeconds(0.15);
        const auto stops = find("effect", {{"op", "stop"}});
        ASSERT_EQ(stops.size(), 1u);
        EXPECT_EQ(stops[0].id, id);
        EXPECT_NEAR(stops[0].t - start, c.limit, 2 * gametest::kFrame);
        move(onPiece(w, c.firstPiece + 4));
        EXPECT_EQ(plays(c.clip), 2u);
    }
}

TEST_F(Tracing, CompletionAtABeginOrAMove) {
    struct Case {
        LetterCase letterCase;
        bool lastByMove;
        double clipAfter;
    };
    // The clip's delay depends on how the last piece was written only for small letters: 1.4 s
    // after a new touch, 1.5 s after a move.
    for (const Case c :
         {Case{LetterCase::Capital, false, 1.4}, Case{LetterCase::Capital, true, 1.4},
          Case{LetterCase::Small, false, 1.4}, Case{LetterCase::Small, true, 1.5}}) {
        SCOPED_TRACE(testing::Message()
                     << letterSetName(c.letterCase) << (c.lastByMove ? " move" : " begin"));
        fresh();
        AbcWrite& w = open(c.letterCase, kA);
        const int last = w.strokes().pieceCount[kA];
        // Stops one piece short, so that the case can choose which kind of touch finishes the
        // letter.
        writeUpTo(last - 1);
        const Vec2 lastPoint = onPiece(w, last);
        if (c.lastByMove) {
            move(lastPoint);
        } else {
            // Lifting first turns the last piece into the start of a new touch.
            up(lastPoint);
            down(lastPoint);
        }
        const double doneAt = app->timeSeconds();
        ASSERT_TRUE(w.isLetterDone());
        EXPECT_EQ(w.guideFigure().current(0)->name, "hand_right_4");
        EXPECT_EQ(plays("particle.mp3"), 1u);
        EXPECT_EQ(w.piece(1).numberOfRunningActions(), 1u) << "the letter hops";

        seconds(2);
        EXPECT_NEAR(timeOf("effect", {{"file", "Alphabet_write_completion.mp3"}}) - doneAt,
                    c.clipAfter, 2 * gametest::kFrame);
        // The finger is still down here, so even 2 s after the last piece no voice has spoken.
        EXPECT_TRUE(effectsNamed("Good Job").empty() && effectsNamed("You did it").empty())
            << "the completion voice waits for the lift";
        EXPECT_FALSE(w.next().isVisible());

        up(lastPoint);
        seconds(0.4);
        EXPECT_EQ(w.guideFigure().current(0)->name, "hand_right_2_talk");
        // Which of the five voices speaks is left open; the sum checks that exactly one did.
        size_t voices = 0;
        for (const char* clip :
             {"You did it", "Outstanding performance", "Super Job", "Fantastic job", "Good Job"})
            voices += effectsNamed(clip).size();
        EXPECT_EQ(voices, 1u);
        seconds(1.2);
        // Finding the prefix at position 0 means the animation's name starts with it, whichever
        // happy one was chosen.
        EXPECT_EQ(w.guideFigure().current(0)->name.rfind("happy_", 0), 0u);

        // 2 + 0.4 + 1.2 + 1.5 adds up to 5.1 s, past the moment the buttons appear.
        seconds(1.5); // 4.8 s after the last piece
        EXPECT_TRUE(w.next().isVisible());
        EXPECT_TRUE(w.back().isVisible());
    }
}

TEST_F(Tracing, BackIsDimmedOnAAndNextPressedTwiceMovesOneLetter) {
    AbcWrite& a = open(LetterCase::Capital, kA);
    writeUpTo(a.strokes().pieceCount[kA]);
    up({0, 0});
    seconds(5);
    ASSERT_TRUE(a.back().isVisible());
    EXPECT_EQ(a.back().opacity(), 150);
    down(a.back().position());
    up(a.back().position());
    seconds(1);
    EXPECT_EQ(whichCapitalLetter, kA);
    // The address shows that the screen was not rebuilt, which the letter's number alone could
    // not.
    EXPECT_EQ(&screen(), &a) << "Back on A goes nowhere";

    EXPECT_EQ(a.next().opacity(), 255);
    down(a.next().position());
    up(a.next().position());
    // The second press comes while the screen is already leaving. It must neither move the letter
    // on to C nor sound the button again.
    down(a.next().position());
    up(a.next().position());
    EXPECT_EQ(whichCapitalLetter, kB);
    EXPECT_EQ(plays("btn.mp3"), 1u);
    // By now the scene has changed, so the letter is read through the current screen and no longer
    // through the reference to A.
    seconds(0.6);
    EXPECT_EQ(screen().letterNumber(), kB);
    EXPECT_EQ(runningScene(), "AbcWriteCapital");
}

// A letter counts once when its last piece is written, however the finger goes on; the next
// letter straight after counts too, and both reach the file.
TEST_F(Tracing, TwoLettersFinishedInARowBothCount) {
    // Set up before the first letter is finished, so that its count reaches this folder.
    const gametest::ProgressFolder folder;
    AbcWrite& a = open(LetterCase::Capital, kA);
    writeUpTo(a.strokes().pieceCount[kA]);
    // A move, a lift and a new touch after completion: none of them may count the letter a second
    // time.
    move(onPiece(a, 1));
    up({0, 0});
    down(onPiece(a, 2));
    up({0, 0});
    EXPECT_EQ(Progress::shared().timesTraced(Game::AbcWriteCapital, kA), 1);
    AbcWrite& z = open(LetterCase::Capital, kZ);
    writeUpTo(z.strokes().pieceCount[kZ] - 1);
    // Here -1 stands for a count that was never saved.
    EXPECT_EQ(folder.onDisk("capital_26"), -1) << "Z counts only once it is written";
    writeUpTo(z.strokes().pieceCount[kZ]);
    up({0, 0});
    EXPECT_EQ(folder.onDisk("capital_1"), 1);
    EXPECT_EQ(folder.onDisk("capital_26"), 1);
    // The two finished letters add up in one shared count, while the small letters' entry stays
    // absent.
    EXPECT_EQ(folder.onDisk("boards_1"), 2);
    EXPECT_EQ(folder.onDisk("small_1"), -1);
}

TEST_F(Tracing, NextOnTheLastLetterOpensThePickerAndBackGoesToTheLetterBefore) {
    struct Case {
        LetterCase letterCase;
        const char* picker;
    };
    for (const Case c : {Case{LetterCase::Capital, "SelectLetterCapital"},
                         Case{LetterCase::Small, "SelectLetterSmall"}}) {
        SCOPED_TRACE(c.picker);
        fresh();
        AbcWrite& z = open(c.letterCase, kZ);
        EXPECT_EQ(z.next().opacity(), 150) << "Next is dimmed until Z is written";
        writeUpTo(z.strokes().pieceCount[kZ]);
        up({0, 0});
        EXPECT_EQ(z.next().numberOfRunningActions(), 2u) << "pulse and the 4.8 s show";
        seconds(5);
        EXPECT_EQ(z.next().opacity(), 255);
        // Any scale other than 1 shows that the pulse is running on the button.
        EXPECT_NE(z.next().scale(), 1.0f);
        down(z.next().position());
        up(z.next().position());
        seconds(0.6);
        EXPECT_EQ(runningScene(), c.picker);

        // Next has already left for the picker, so Z is opened and written again to try Back.
        AbcWrite& again = open(c.letterCase, kZ);
        writeUpTo(again.strokes().pieceCount[kZ]);
        up({0, 0});
        seconds(5);
        // The press alone is enough for Back; no lift is sent.
        down(again.back().position());
        seconds(0.6);
        EXPECT_EQ(screen().letterNumber(), kY) << "Back on Z leads to Y";
    }
}

// The knob and the target both show inside the screen, and a swipe from one to the other
// leaves, as in every game.
TEST_F(Tracing, ASwipeAcrossTheLeaveControlInsideTheScreenLeaves) {
    for (const LetterCase letterCase : {LetterCase::Capital, LetterCase::Small}) {
        fresh();
        // Set after the fresh start, which resets the game state, and before the scene opens.
        WhichGameMiniGame = letterCase == LetterCase::Capital ? 1 : 2;
        AbcWrite& w = open(letterCase, kB);
        const engine::Node& overlay = *w.childByTag(AbcWrite::kOverlayTag);
        // The point lies at -18 in the overlay's own space, left of its origin. Only the
        // conversion brings it to where it shows, which the check below wants more than 30 units
        // inside the screen.
        const Vec2 knob = overlay.convertToWorldSpace({70 - 88, 693});
        const Vec2 target = overlay.convertToWorldSpace({954 + 88, 693});
        EXPECT_GT(knob.x, 30);
        EXPECT_LT(target.x, 1024 - 30);
        down(knob);
        // Moves in steps of 20 so the control sees a drag rather than a jump. The loop stops short
        // of the target, and the last move lands on it exactly.
        for (float x = knob.x; x < target.x; x += 20)
            move({x, knob.y});
        move(target);
        up(target);
        seconds(0.6);
        EXPECT_EQ(runningScene(),
                  letterCase == LetterCase::Capital ? "SelectLetterCapital" : "SelectLetterSmall");
    }
}

TEST_F(Tracing, TheHintRunsOverTheSqueezedPathUntilTheStrokeIsStarted) {
    AbcWrite& w = open(LetterCase::Capital, kA);
    // Worked out here independently of the scene: x 488 becomes 494 and x 330 becomes 375.5.
    const auto squeeze = [](Vec2 p) { return Vec2{512 + 0.75f * (p.x - 512), p.y}; };
    EXPECT_EQ(w.hand().position(), squeeze({488, 583}));
    // Opening has already used one frame, so this is the hand's position 2 s into its run, at the
    // end of the path.
    seconds(2.0 - gametest::kFrame);
    EXPECT_NEAR(w.hand().position().x, squeeze({330, 177}).x, 1.0f);
    EXPECT_NEAR(w.hand().position().y, 177, 1.0f);
    seconds(0.3); // faded out, back at the start and fading in again
    EXPECT_NEAR(w.hand().position().x, squeeze({488, 583}).x, 2.0f);

    down(onPiece(w, 1));
    up(onPiece(w, 1));
    // Long enough for several runs of the hint, so a hand that came back after the stroke was
    // started would be seen.
    seconds(6);
    EXPECT_FALSE(w.hand().isVisible());
    EXPECT_EQ(w.hand().numberOfRunningActions(), 0u);
}

TEST_F(Tracing, EverySeatHangsAtItsHookEveryFrameWhileTheWheelTurns) {
    AbcWrite& w = open(LetterCase::Small, kB);
    // A missing entry starts at 0, so each seat keeps its furthest swing to the negative side.
    std::map<int, float> leastSwing;
    // 720 frames make 12 s, time for two turns of the wheel.
    for (int frame = 0; frame < 12 * 60; frame += 1) {
        for (int i = 1; i <= AbcWrite::kWheelSeats; ++i) {
            // Hook and seat may hang under different parents, so both are converted to world space
            // before they are compared.
            const Vec2 hook = w.hook(i).parent()->convertToWorldSpace(w.hook(i).position());
            const Vec2 seat = w.seat(i).parent()->convertToWorldSpace(w.seat(i).position());
            // Stops at the first frame that is off, instead of reporting the same seat hundreds of
            // times.
            ASSERT_LT(hook.distance(seat), 0.01f) << "seat " << i << " at frame " << frame;
            leastSwing[i] = std::min(leastSwing[i], w.seat(i).rotation());
        }
        app->tick();
    }
    EXPECT_NEAR(std::fmod(w.wheelPicture().rotation(), 360.0f), 0.0f, 2.0f) << "two turns in 12 s";
    for (int i = 1; i <= AbcWrite::kWheelSeats; ++i)
        EXPECT_LT(leastSwing[i], -9.0f) << "seat " << i << " swings";
}

TEST_F(Tracing, WideScreenSqueezesTheLetterButNotTheWheel) {
    AbcWrite& w = open(LetterCase::Capital, kA);
    // The screen itself keeps its full width; the squeeze sits on the single pictures, which is
    // how the wheel escapes it.
    EXPECT_FLOAT_EQ(w.scaleX(), 1.0f);
    EXPECT_FLOAT_EQ(w.piece(1).scaleX(), 0.75f);
    EXPECT_FLOAT_EQ(w.next().scaleX(), 0.75f);
    EXPECT_FLOAT_EQ(w.hand().scaleX(), 0.5f);
    EXPECT_FLOAT_EQ(w.guideFigure().scaleX(), 0.4f);
    EXPECT_FLOAT_EQ(w.guideFigure().scaleY(), 0.5f);
    EXPECT_FLOAT_EQ(w.wheelPicture().parent()->scaleX(), 1.0f);
    EXPECT_FALSE(Close8.expired());

    // Clouds come two times in three and stay; only one made with the scene is squeezed.
    std::vector<const engine::Node*> firstClouds;
    for (const engine::NodePtr& child : w.children())
        if (child->tag() == AbcWrite::kCloudTag) {
            // Remembers the clouds present at the start by address, so that later ones can be told
            // apart after the wait.
            firstClouds.push_back(child.get());
            EXPECT_FLOAT_EQ(child->scaleX(), 0.75f);
        }
    EXPECT_LE(firstClouds.size(), 1u);
    // 300 s at one call every 5 s gives the 60 calls that the bounds below rely on.
    seconds(5 * 60);
    int later = 0;
    for (const engine::NodePtr& child : w.children())
        if (child->tag() == AbcWrite::kCloudTag &&
            std::find(firstClouds.begin(), firstClouds.end(), child.get()) == firstClouds.end()) {
            ++later;
            EXPECT_FLOAT_EQ(child->scaleX(), 1.0f);
        }
    // Two in three of 60 calls is 40; the bounds of 30 and 50 leave room for chance.
    EXPECT_GT(later, 60 / 2) << "about 40 clouds from 60 calls";
    EXPECT_LT(later, 60 * 5 / 6);
}

// Tracing along each stroke's own hint path, the way a child follows the hand, writes every
// piece of every letter of both sets.
class TracingAlongHints : public Tracing, public ::testing::WithParamInterface<LetterCase> {};

// Touches know nothing of the pieces here: they follow the hint path alone, with one touch per
// stroke. A gap between path and pictures would leave the letter unfinished, and the message names
// the piece where it stopped.
TEST_P(TracingAlongHints, WritesEveryPieceOfEveryLetter) {
    const LetterCase letterCase = GetParam();
    for (int n = 1; n <= 26; ++n) {
        AbcWrite& w = open(letterCase, n);
        const LetterStrokes& set = w.strokes();
        for (int s = 1; s <= set.strokeCount[n]; ++s) {
            // The touches need the squeezed path, because the pieces on screen are squeezed too.
            const LetterStrokes::Path path = LetterStrokes::squeezed(set.path(n, s));
            down(path.front());
            for (size_t i = 0; i + 1 < path.size(); ++i) {
                const float length = path[i].distance(path[i + 1]);
                // Steps are at most 3 units long: a segment of 10 gives 4 steps of 2.5. At least
                // one step is taken, so a segment without length doesn't divide by zero.
                const int steps = std::max(1, static_cast<int>(std::ceil(length / 3)));
                // Starts at 1, since the finger is already at the segment's first point.
                for (int j = 1; j <= steps; ++j)
                    app->injectTouch(TouchPhase::Moved,
                                     path[i] + (path[i + 1] - path[i]) * (float(j) / steps));
                // Ticks once per segment, not per move, so several moves can share a frame and
                // still have to write their pieces.
                app->tick();
            }
            // Ends the stroke, so that the next one starts with a touch of its own.
            up(path.back());
        }
        EXPECT_TRUE(w.isLetterDone()) << letterSetName(letterCase) << " letter " << n
                                      << " stopped before piece " << w.nextPiece();
    }
}

INSTANTIATE_TEST_SUITE_P(BothCases, TracingAlongHints, kBothLetterSets, letterSetTestName);

} // namespace
