// The alphabet pictures over the asset kit: the pictures a letter shows, the word sequence
// and its lock, the introduction, the toys, and stepping through the letters.
#include "KitScreens.h"

#include "games/pictures/AlphabetPictures.h"
#include "state/GameState.h"
#include "state/Progress.h"

#include "engine/Image.h"
#include "engine/Random.h"

#include <set>
#include <string>

namespace {

using engine::Vec2;

// Letters are numbered from 1, so A is 1 and Z is 26, and a number turns into its character as 'A'
// + number - 1.
constexpr int kA = 1, kB = 2, kZ = 26;

struct Pictures : gametest::KitScreens {
    // The cast is to a reference, so it throws when another screen is showing and the test fails
    // there instead of going on with the wrong object.
    AlphabetPictures& screenOf() const { return dynamic_cast<AlphabetPictures&>(screen()); }

    AlphabetPictures& openLetter(int letter, bool introduced = true) {
        AlphabetNo = letter;
        OneTimeSoundCall = introduced;
        open(&AlphabetPictures::createScene);
        return screenOf();
    }
    void tapOn(const engine::Node& n) { tap(centreOf(n)); }
    /// A swipe across the leave control, half a second long.
    void leaveByTheControl() {
        const Vec2 knob = screen().convertToWorldSpace({70 - 88, 693});
        const Vec2 target = screen().convertToWorldSpace({954 + 88, 693});
        down(knob);
        for (int step = 1; step <= 28; ++step)
            move(knob + (target - knob) * (step / 28.0f));
        up(target);
    }
};

// Next, then the leave control before the next letter comes: the next letter's screen is never
// built, so it neither marks the introduction as said, nor empties the picture cache, nor
// stops the picker's sounds; and a word under way when the child leaves says no more.
TEST_F(Pictures, LeavingAfterNextOrMidWordBuildsNothingAndSaysNothingMore) {
    WhichGameMiniGame = 4;
    for (bool midWord : {false, true}) {
        SCOPED_TRACE(midWord);
        AlphabetPictures& p = openLetter(kB);
        seconds(1.5);
        if (midWord)
            tapOn(p.picture(1));
        else
            tapOn(p.next());
        engine::PictureCache::shared().insert("marker.png", engine::blankImage(1, 1));
        leaveByTheControl(); // within the 0.6 s before the next letter
        const double left = now();
        seconds(1.5);
        EXPECT_EQ(screenName(), "SelectLetter");
        EXPECT_EQ(find("scene", {{"name", "AlphabetPictures"}}).size(), 1u)
            << "its own entry alone";
        EXPECT_FALSE(OneTimeSoundCall) << "the next visit says its introduction";
        EXPECT_TRUE(engine::PictureCache::shared().contains("marker.png"));
        for (const char* clip : {"Is_For.mp3", "Lets learn new words.mp3"})
            EXPECT_LT(timeOfLast("\"file\":\"" + std::string(clip) + "\""), left) << clip;
        // The word stops what played before it; then the leave control stops everything.
        EXPECT_EQ(find("effect", {{"op", "stopAll"}}).size(), midWord ? 2u : 1u);
        EXPECT_EQ(find("music", {{"op", "play"}}).size(), 1u) << "the picker's, once";
    }
}

TEST_F(Pictures, ALetterShowsThreeOfItsFivePicturesInRandomPlaces) {
    std::set<int> firstPlace;
    // Each seed builds a new screen, so the pictures are drawn again 30 times. The seeds are
    // fixed, which makes the check on the first place below repeatable.
    for (unsigned seed = 1; seed <= 30; ++seed) {
        engine::seedRandom(seed);
        AlphabetPictures& p = openLetter(7);
        std::set<int> shown;
        for (int place = 1; place <= AlphabetPictures::kPictures; ++place) {
            shown.insert(p.pictureNumberAt(place));
            EXPECT_EQ(p.picture(place).fileName(),
                      "pictures_7_ (" + std::to_string(p.pictureNumberAt(place)) + ").png");
            EXPECT_EQ(p.picture(place).tag(), place);
        }
        // A set drops duplicates, so one picture shown in two places would leave fewer than three
        // entries.
        EXPECT_EQ(shown.size(), 3u);
        EXPECT_GE(*shown.begin(), 1);
        EXPECT_LE(*shown.rbegin(), 5);
        firstPlace.insert(p.pictureNumberAt(1));
    }
    EXPECT_EQ(firstPlace.size(), 5u);
}

TEST_F(Pictures, APictureSaysLetterLinkAndWordAndTheOthersWaitUntilItIsOver) {
    AlphabetPictures& p = openLetter(kB);
    seconds(1.5);
    const double tapped = now();
    tapOn(p.picture(2));
    EXPECT_EQ(p.guideFigure().current(0)->name, "hand_right_4_talk");
    const std::string word = "2_" + std::to_string(p.pictureNumberAt(2)) + "_touchlater.mp3";
    seconds(3);
    EXPECT_NEAR(timeOfLast("effect", {{"file", "2_1_Cap.mp3"}}) - tapped, 0.01,
                2 * gametest::kFrame);
    EXPECT_NEAR(playedAt("Is_For.mp3") - tapped, 0.89, 2 * gametest::kFrame);
    EXPECT_NEAR(playedAt(word) - tapped, 0.89 + 1.25, 2 * gametest::kFrame);

    // Inside the 3.09 s of B's sequence the other pictures are quiet (the first is no longer
    // pulsing); just after it they speak again.
    const std::string other = "2_" + std::to_string(p.pictureNumberAt(3)) + "_touchlater.mp3";
    seconds(3.09 - (now() - tapped) - 0.05);
    tapOn(p.picture(3));
    EXPECT_TRUE(p.isSpeaking());
    seconds(3);
    EXPECT_EQ(plays(other), 0u);
    tapOn(p.picture(3));
    seconds(3);
    EXPECT_EQ(plays(other), 1u);
}

// A letter is seen once all three of its words were said on its screen: two words, or one
// word heard three times, are not enough; the third word counts it once, and hearing them
// again on the same screen counts nothing more. A screen left mid-word counts nothing.
TEST_F(Pictures, ALetterIsSeenOnceItsThreeWordsWereHeard) {
    Progress& progress = Progress::shared();
    AlphabetPictures& p = openLetter(kB);
    seconds(1.5);
    auto hear = [&](int place) {
        tapOn(p.picture(place));
        seconds(3.2);
        EXPECT_TRUE(p.wordWasHeard(place));
    };
    hear(1);
    hear(1);
    hear(3);
    EXPECT_EQ(progress.timesSeen(kB), 0);
    hear(1);
    hear(2);
    EXPECT_EQ(progress.timesSeen(kB), 1);
    EXPECT_EQ(progress.gameCount(Game::AlphabetPictures, ProgressCount::LettersSeen), 1);
    hear(2);
    hear(3);
    EXPECT_EQ(progress.timesSeen(kB), 1);

    AlphabetPictures& again = openLetter(kZ);
    seconds(1.5);
    for (int place = 1; place <= 2; ++place) {
        tapOn(again.picture(place));
        seconds(3.2);
    }
    tapOn(again.picture(3));
    seconds(0.5); // the letter's name, not yet its word
    openLetter(kZ);
    seconds(5);
    EXPECT_EQ(progress.timesSeen(kZ), 0);
    EXPECT_EQ(progress.gameCount(Game::AlphabetPictures, ProgressCount::LettersSeen), 1);
}

// Next pressed while a word is under way moves AlphabetNo on before the screen leaves; the
// word still belongs to the letter on screen.
TEST_F(Pictures, TheWordSaidIsThePicturesOwnEvenWhenNextIsPressedDuringIt) {
    AlphabetPictures& p = openLetter(kA);
    seconds(1.5);
    const int picture = p.pictureNumberAt(1);
    tapOn(p.picture(1));
    seconds(1.5);
    tapOn(p.next());
    EXPECT_EQ(AlphabetNo, kB);
    seconds(0.7);
    EXPECT_EQ(plays("1_" + std::to_string(picture) + "_touchlater.mp3"), 1u);
    EXPECT_EQ(effectsNamed("2_" + std::to_string(picture) + "_touchlater").size(), 0u);
}

TEST_F(Pictures, TheFirstEntryOpensWithTheGreetingAndLaterOnesOnlySayTheLetter) {
    for (const bool introduced : {false, true}) {
        SCOPED_TRACE(introduced ? "later entry" : "first entry");
        const double start = now();
        AlphabetPictures& p = openLetter(5, introduced);
        // Entering with the flag false must leave it true, so that the greeting is not repeated on
        // the next entry.
        EXPECT_TRUE(OneTimeSoundCall);
        EXPECT_EQ(p.guideFigure().current(0)->name, "hand_right_2_talk");
        seconds(4);
        EXPECT_EQ(plays("Lets learn new words.mp3"), introduced ? 0u : 1u);
        if (!introduced) {
            EXPECT_NEAR(playedAt("Lets learn new words.mp3") - start, 0.05, 2 * gametest::kFrame);
        }
        // The greeting holds the letter back to 3.01 s; without it the letter is said at once.
        EXPECT_NEAR(playedAt("5_1_Cap.mp3") - start, introduced ? 0 : 3.01, 2 * gametest::kFrame);
        EXPECT_EQ(p.guideFigure().current(0)->name, "still_1");
    }
}

TEST_F(Pictures, NextAndBackStepThroughTheLettersAndLeaveForThePickerAfterZ) {
    struct Case {
        int letter;
        bool next;
        // Next on Z leaves 27 here, one past the last letter, as the number is not wrapped round
        // to A.
        int letterAfter;
        const char* screenAfter; // empty: the press does nothing
    };
    for (const Case c :
         {Case{kA, true, kB, "AlphabetPictures"}, Case{kB, false, kA, "AlphabetPictures"},
          Case{kA, false, kA, ""}, Case{kZ, true, 27, "SelectLetter"}}) {
        SCOPED_TRACE(testing::Message() << c.letter << (c.next ? " next" : " back"));
        AlphabetPictures& p = openLetter(c.letter);
        seconds(0.1);
        engine::Sprite& button = c.next ? p.next() : p.back();
        // Dereferencing the name gives its first character, which is zero for an empty string, so
        // this asks whether the press is expected to lead anywhere.
        EXPECT_EQ(button.opacity(), *c.screenAfter ? 255 : 150);
        tapOn(button);
        EXPECT_EQ(AlphabetNo, c.letterAfter);
        EXPECT_EQ(plays("btn.mp3"), *c.screenAfter ? 1u : 0u);
        if (c.letterAfter == 27) {
            seconds(0.1);
            EXPECT_EQ(p.next().opacity(), 150) << "dimmed while it leaves";
        }
        seconds(0.7);
        EXPECT_EQ(screenName(), *c.screenAfter ? c.screenAfter : "AlphabetPictures");
        if (*c.screenAfter == 0) {
            // Comparing addresses tells a screen that stayed from a new one showing the same
            // letter.
            EXPECT_EQ(&screenOf(), &p) << "still the same screen";
        } else if (c.letterAfter <= kZ) {
            EXPECT_EQ(screenOf().letter().string(), std::string(1, char('A' + c.letterAfter - 1)));
        }
        EXPECT_EQ(plays("Lets learn new words.mp3"), 0u);
    }
}

TEST_F(Pictures, AToyPlaysOnceAtATimeAndKeepsItsLastFrame) {
    AlphabetPictures& p = openLetter(3);
    seconds(0.1);
    engine::Sprite& dog = p.toy(7);
    tapOn(dog);
    EXPECT_EQ(plays("dog.mp3"), 1u);
    seconds(0.3);
    tapOn(dog); // still moving
    EXPECT_EQ(plays("dog.mp3"), 1u);
    seconds(2);
    // The toy rests on frame 9 after its run, and the next tap must put it back on frame 1 at
    // once.
    EXPECT_EQ(dog.fileName(), "alphabet_picture_toy_7_9.png");
    tapOn(dog);
    EXPECT_EQ(plays("dog.mp3"), 2u);
    EXPECT_EQ(dog.fileName(), "alphabet_picture_toy_7_1.png") << "replayed from the start";

    // The toys that move come back to where they were.
    engine::Sprite& car = p.toy(4);
    // The position is copied before the tap, since the car's own position changes while it moves.
    const Vec2 parked = car.position();
    tapOn(car);
    EXPECT_EQ(plays("car.mp3"), 1u);
    seconds(2);
    EXPECT_NEAR(car.position().x, parked.x, 0.01);
}

} // namespace
