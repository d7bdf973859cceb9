// Touch the letter over the built asset kit: the board it draws, wrong and right balloons,
// the end panel with its letter and word, the next button that answers before it shows, and
// a seed that replays a question exactly.
#include "BalloonGames.h"

#include "games/balloons/Balloon.h"
#include "games/balloons/TouchLetter.h"
#include "kit/CloseClass.h"
#include "kit/EndPanel.h"
#include "kit/GameTable.h"
#include "kit/Routes.h"
#include "kit/VoiceClips.h"
#include "state/GameState.h"
#include "state/LetterTables.h"

#include "engine/Director.h"
#include "engine/Random.h"

#include <set>
#include <string>
#include <vector>

namespace {

using engine::Vec2;

// Shared helpers for the tests below. Each one looks the live screen up again through game(), so
// it follows whichever question is open, and AlphabetNo is the target letter of that question.
struct Touching : gametest::BalloonGames {
    TouchLetter& game() const { return dynamic_cast<TouchLetter&>(screen()); }
    // The seed is set before the scene is created, so the letters, places and colours drawn while
    // it is built depend on nothing earlier.
    TouchLetter& question(unsigned seed) {
        return openOnSeed<TouchLetter>(&TouchLetter::createScene, seed);
    }
    /// The first seed from `from` on whose question the target is `letter`.
    TouchLetter& questionFor(int letter, unsigned from = 1) {
        // The comma expression builds the question first and only then compares its AlphabetNo.
        // The loop has no upper bound, so `letter` must be one the game can draw, 1 to 26.
        for (unsigned seed = from;; ++seed)
            if (question(seed), AlphabetNo == letter)
                return game();
    }
    // Gives -1 if no balloon carries the target. Callers use the result as an index unchecked,
    // relying on the rule that exactly one balloon does.
    int targetBalloon() const {
        for (int i = 0; i < TouchLetter::kBalloonCount; ++i)
            if (balloonLetter(game().balloon(i)) == AlphabetNo)
                return i;
        return -1;
    }
    // The neighbour after the target, wrapping round: with the target on balloon 5 of 0 to 5, (5 +
    // 1) % 6 gives balloon 0.
    int wrongBalloon() const { return (targetBalloon() + 1) % TouchLetter::kBalloonCount; }
    void tapBalloon(int i) { tap(centreOf(game().balloon(i))); }
};

TEST_F(Touching, TheTargetIsOnExactlyOneBalloonAmongFiveDistinctOthers) {
    std::set<int> targets, places;
    bool sharedColour = false;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        TouchLetter& t = question(seed);
        std::set<int> letters, colours;
        int onTarget = 0;
        for (int i = 0; i < TouchLetter::kBalloonCount; ++i) {
            const int letter = balloonLetter(t.balloon(i));
            ASSERT_TRUE(letter >= 1 && letter <= 26);
            onTarget += letter == AlphabetNo;
            letters.insert(letter);
            // The tag is the balloon's colour number and also picks its picture, so tag 3 must
            // show baloon_3_1.png.
            colours.insert(t.balloon(i).tag());
            EXPECT_EQ(t.balloon(i).fileName(),
                      engine::format("baloon_%d_1.png", t.balloon(i).tag()));
            // The letter picture has to stay the balloon's first child; the bursting test finds it
            // the same way.
            EXPECT_EQ(t.balloon(i).children().front()->fileName(),
                      engine::format("balloon_capital_%d.png", letter));
        }
        EXPECT_EQ(onTarget, 1);
        EXPECT_EQ(letters.size(), 6u);
        // Letters may not repeat within a question but colours may; fewer than six different tags
        // means at least two balloons share one.
        sharedColour = sharedColour || colours.size() < 6;
        EXPECT_EQ(t.targetPicture().fileName(),
                  engine::format("Top_balloon_capital_%d.png", AlphabetNo));
        for (const char* picture : {"touch_letter_obj_%d.png", "touch_letter_label_%d.png"}) {
            const engine::Node* shown =
                gametest::findByFile(t.panel(), engine::format(picture, AlphabetNo));
            ASSERT_NE(shown, nullptr) << picture;
            EXPECT_EQ(shown->parent(), &t.panel());
        }
        targets.insert(AlphabetNo);
        places.insert(targetBalloon());
    }
    // Forty even draws from 26 letters give about 20 different ones on average, so 15 leaves room
    // for chance and still catches a target that hardly varies.
    EXPECT_GT(targets.size(), 15u);
    EXPECT_EQ(places.size(), 6u);
    EXPECT_TRUE(sharedColour);
}

TEST_F(Touching, WrongBalloonsGrumbleEveryTimeAndStayInPlay) {
    TouchLetter& t = question(3);
    seconds(3); // the intro is over
    const int wrong = wrongBalloon();
    for (int time = 1; time <= 3; ++time) {
        tapBalloon(wrong);
        EXPECT_EQ(negatives(), static_cast<size_t>(time));
        // By the time the tap returns, the newest animation event is already still_1, which is why
        // the "no" events are counted by name after the loop.
        EXPECT_EQ(lastEvent("anim").fields["name"], "still_1");
        seconds(0.5);
    }
    EXPECT_EQ(find("anim", {{"name", "no"}}).size(), 3u);
    EXPECT_FALSE(t.isPopped());
    EXPECT_EQ(t.balloon(wrong).opacity(), 255);
    EXPECT_EQ(praises(), 0u);

    // Empty sky is claimed and does nothing.
    tap(Vec2{512, 600});
    EXPECT_EQ(find("anim", {{"name", "no"}}).size(), 3u);
}

// Ten fast taps on one wrong balloon: each new grumble cuts the one before short, so the lines
// never pile up, and the burst is one wrong answer. A tap on the clear corner of a balloon's
// box, where nothing is drawn, is no answer at all.
TEST_F(Touching, ABurstOfWrongTapsIsOneWrongAnswerAndOneLineAtATime) {
    TouchLetter& t = question(3);
    seconds(3);
    const int wrong = wrongBalloon();
    const engine::Rect box = t.balloon(wrong).boundingBox();
    // Three points in from two edges of the box is inside the rectangle but off the drawn balloon.
    // The box is in the layer's space, so the layer converts it to a screen point.
    tap(t.convertToWorldSpace({box.minX() + 3, box.maxY() - 3}));
    EXPECT_EQ(negatives(), 0u);
    EXPECT_EQ(Progress::shared().wrongAnswers(AlphabetNo), 0);

    for (int time = 1; time <= 10; ++time) {
        tapBalloon(wrong);
        seconds(0.1);
    }
    EXPECT_EQ(negatives(), 10u);
    // Ten and not nine: the first grumble also stops all effects before it plays.
    EXPECT_EQ(find("effect", {{"op", "stopAll"}}).size(), 10u)
        << "each grumble stops the one before";
    // Wrong answers are noted against the target letter, not against the letter on the balloon
    // tapped.
    EXPECT_EQ(Progress::shared().wrongAnswers(AlphabetNo), 1);
    seconds(2);
    tapBalloon(wrong); // a new burst
    EXPECT_EQ(Progress::shared().wrongAnswers(AlphabetNo), 2);
    // This tap follows the last one without a pause and still counts, so a burst belongs to one
    // balloon. With the target on 5, `wrong` is 0 and balloon 1 is tapped.
    tapBalloon((wrong + 1) % TouchLetter::kBalloonCount == targetBalloon() ? (wrong + 2) % 6
                                                                           : (wrong + 1) % 6);
    EXPECT_EQ(Progress::shared().wrongAnswers(AlphabetNo), 3) << "another balloon";
}

TEST_F(Touching, TheRightBalloonBurstsAndTheGuideSaysTheLetterAndItsWord) {
    TouchLetter& t = questionFor(1); // A: word clip 4
    seconds(3);
    const int right = targetBalloon();
    tapBalloon(right);
    const double popAt = now();
    engine::Sprite& popped = t.balloon(right);
    EXPECT_TRUE(t.isPopped());
    // One step below full opacity looks the same but tells a popped balloon from one in play,
    // which keeps 255.
    EXPECT_EQ(popped.opacity(), 254);
    EXPECT_FALSE(popped.children().front()->isVisible());
    EXPECT_EQ(praises(), 1u);
    EXPECT_EQ(bursts(), 1u);
    EXPECT_EQ(Close6.lock()->scale(), 0);
    EXPECT_EQ(t.guideFigure().localZOrder(), 9999);

    // No other balloon answers now.
    tapBalloon(wrongBalloon());
    EXPECT_TRUE(find("anim", {{"name", "no"}}).empty());

    seconds(0.7);
    EXPECT_EQ(popped.fileName(), engine::format("baloon_%d_6.png", popped.tag()));
    EXPECT_FALSE(popped.isVisible());
    EXPECT_EQ(popped.scale(), 0);
    EXPECT_FALSE(t.panel().isIn());

    // Brings the clock to 1.1 s after the pop, when the panel comes in; the balloon was already
    // gone at 0.7 s.
    seconds(1.1 - 0.7);
    EXPECT_TRUE(t.panel().isIn());
    seconds(8);
    // The letter is said 0.1 s after the panel arrives, at 1.2 s. The link clip waits for the
    // letter clip's own length, and the word follows 1.25 s after that.
    EXPECT_NEAR(timeOfLast("effect", {{"file", "1_1_Cap.mp3"}}) - popAt, 1.1 + 0.1, 0.05);
    EXPECT_NEAR(playedAt(kLinkClip) - popAt, 1.2 + kLetterClipSeconds[1], 0.05);
    EXPECT_NEAR(playedAt("1_4_touchlater.mp3") - popAt, 1.2 + kLetterClipSeconds[1] + 1.25, 0.05);
    EXPECT_EQ(plays(wordClip(1, 4)), 1u);
    // Only 9.1 s have run since the pop, and the completion clip is due at 10.1 s.
    seconds(3);
    EXPECT_NEAR(playedAt("Alphabet_write_completion.mp3") - popAt, 10.1, 0.05);
}

TEST_F(Touching, NextAnswersOnlyOnceItShows) {
    TouchLetter& t = question(7);
    seconds(3);
    tapBalloon(targetBalloon());
    seconds(0.9);
    tap(nextPlace()); // the panel is not in yet
    EXPECT_EQ(plays("btn.mp3"), 0u);

    seconds(0.6); // 1.5 s after the pop: in, but the button hidden
    EXPECT_FALSE(t.panel().button().isVisible());
    tap(nextPlace());
    EXPECT_EQ(plays("btn.mp3"), 0u) << "V is for violin is not skipped by a resting hand";
    // Now 3.1 s after the pop, late enough for the button to show.
    seconds(1.6);
    ASSERT_TRUE(t.panel().button().isVisible());
    tap(nextPlace());
    tap(nextPlace()); // busy
    EXPECT_EQ(plays("btn.mp3"), 1u);
    // A weak pointer, so the test does not itself keep the old screen alive. Once it has expired
    // `t` refers to a destroyed object, and the checks after that go through game().
    const std::weak_ptr<engine::Node> old = t.shared_from_this();
    seconds(0.7);
    EXPECT_TRUE(old.expired());
    EXPECT_EQ(screenName(), "TouchLetter");
    EXPECT_EQ(find("scene", {{"name", "TouchLetter"}}).size(), 2u);
    EXPECT_FALSE(game().isPopped());
    EXPECT_EQ(game().targetPicture().fileName(),
              engine::format("Top_balloon_capital_%d.png", AlphabetNo));
}

TEST_F(Touching, ItsRowInTheTableOpensItAndTheSeedReplaysItExactly) {
    EXPECT_EQ(createGameScene(Game::TouchLetter)->rootLayerClassName(), "TouchLetter");
    // Seeds afresh on each call and plays the same taps and waits, so both logs should match line
    // for line, frame numbers included.
    auto play = [this] {
        question(21);
        seconds(2);
        tapBalloon(wrongBalloon());
        seconds(1);
        tapBalloon(targetBalloon());
        seconds(12);
        return replayLog();
    };
    const std::vector<std::string> first = play();
    EXPECT_EQ(play(), first);
    // Two empty logs would also be equal, so this makes sure something was recorded.
    EXPECT_GE(first.size(), 12u);
}

} // namespace
