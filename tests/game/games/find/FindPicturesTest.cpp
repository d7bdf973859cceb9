// Find the pictures over the asset kit: the questions it asks, the drawers, wrong and right
// pictures with their lock, the end of a question and the room around the drawers.
#include "KitScreens.h"

#include "games/find/FindPictures.h"
#include "kit/CloseClass.h"
#include "kit/EndPanel.h"
#include "state/GameState.h"
#include "state/LetterTables.h"

#include "engine/Random.h"

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::Vec2;

// Plays the find-the-picture screen by tapping the centres of its nodes and checks file names,
// opacities and the times at which clips were logged. A test opens a question through
// openQuestion, which sets the shared OneTimeSoundCall, then asks rightSlot or wrongSlot which
// picture to tap, since the deal is random. Much of the checking is about timing: a test notes the
// clock, waits to just before an event is due, checks that nothing has happened, and steps just
// past it.
struct Find : gametest::KitScreens {
    FindPictures& room() const { return dynamic_cast<FindPictures&>(screen()); }

    // Returns without letting time pass, so a test can measure the introduction and the drawers
    // from the moment of opening.
    FindPictures& openQuestion(bool introduced = true) {
        OneTimeSoundCall = introduced;
        open(&FindPictures::createScene);
        return room();
    }
    void tapOn(const engine::Node& n) { tap(centreOf(n)); }
    // Slots count from 1, and 0 means that none holds the target.
    static int rightSlot(const FindPictures& f) {
        for (int j = 1; j <= FindPictures::kSlots; ++j)
            if (f.letterIn(j) == f.target())
                return j;
        return 0;
    }
    // Slot 1 unless that is the right one, then slot 2; with the target in slot 3 this gives 1.
    static int wrongSlot(const FindPictures& f) { return rightSlot(f) == 1 ? 2 : 1; }
};

TEST_F(Find, TheTargetIsInExactlyOneSlotAndAnyOfTheThreeMayHoldIt) {
    std::set<int> rightSlots;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        engine::seedRandom(seed);
        FindPictures& f = openQuestion();
        std::set<int> shown;
        int holding = 0;
        for (int j = 1; j <= FindPictures::kSlots; ++j) {
            shown.insert(f.letterIn(j));
            holding += f.letterIn(j) == f.target();
            EXPECT_EQ(f.picture(j).fileName(), "pic_" + std::to_string(f.letterIn(j)) + "_ (" +
                                                   std::to_string(f.pictureNumberIn(j)) + ").png");
        }
        EXPECT_EQ(holding, 1) << "target " << f.target();
        EXPECT_EQ(shown.size(), 3u);
        // Letters count from 1, so target 1 reads "A" and target 26 reads "Z".
        EXPECT_EQ(f.letter().string(), std::string(1, char('A' + f.target() - 1)));
        rightSlots.insert(rightSlot(f));
    }
    // Comparing with the whole set also fails on a 0, which rightSlot gives when no slot holds the
    // target.
    EXPECT_EQ(rightSlots, (std::set<int>{1, 2, 3}));
}

// The plain names of every word picture, as the kit's word list gives them: the word, then
// after its picture's name the other names a child may use ("Q 3 quack<TAB>duck<TAB>duck").
std::map<std::pair<int, int>, std::vector<std::string>> plainNames() {
    std::ifstream in(std::string(ILVORA_TEST_DATA) + "/../../tools/assetkit/words.txt");
    std::map<std::pair<int, int>, std::vector<std::string>> names;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string head, art, others;
        std::getline(fields, head, '\t');
        std::getline(fields, art, '\t');
        std::getline(fields, others);
        const int n = head[0] - 'A' + 1, k = head[2] - '0';
        names[{n, k}].push_back(head.substr(4));
        std::istringstream list(others);
        for (std::string name; std::getline(list, name, ',');)
            names[{n, k}].push_back(name.substr(name.find_first_not_of(' ')));
    }
    return names;
}

// "Touch the picture that starts with D" with a duck among the wrong pictures (or a bus for B,
// an ox for O, a moon for M) would tell the child wrong when the child was right.
TEST_F(Find, NoWrongPictureHasANameThatStartsWithTheLetterAsked) {
    const auto names = plainNames();
    ASSERT_EQ(names.size(), 26u * 5);
    int questions = 0, misleading = 0;
    std::set<int> targets;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        engine::seedRandom(seed);
        FindPictures& f = openQuestion();
        const char asked = static_cast<char>('A' + f.target() - 1);
        targets.insert(f.target());
        ++questions;
        for (int j = 1; j <= FindPictures::kSlots; ++j) {
            if (f.letterIn(j) == f.target())
                continue;
            for (const std::string& name : names.at({f.letterIn(j), f.pictureNumberIn(j)}))
                if (std::toupper(static_cast<unsigned char>(name[0])) == asked) {
                    ++misleading;
                    ADD_FAILURE() << "asked " << asked << ", shown " << name;
                }
        }
        // The right picture's own word starts with the letter.
        const auto& right = names.at({f.target(), f.pictureNumberIn(rightSlot(f))});
        EXPECT_EQ(std::toupper(static_cast<unsigned char>(right.front()[0])), asked)
            << right.front();
    }
    EXPECT_EQ(targets.size(), 26u);
    EXPECT_EQ(misleading, 0) << "of " << questions << " questions";
}

TEST_F(Find, EveryQuestionIsIntroducedAndItsDrawersOpenAfterASecond) {
    for (const bool introduced : {false, true}) {
        SCOPED_TRACE(introduced ? "later question" : "first question");
        const double start = now();
        FindPictures& f = openQuestion(introduced);
        // True in both passes: opening a question with the flag at false has set it.
        EXPECT_TRUE(OneTimeSoundCall);
        seconds(0.9);
        EXPECT_EQ(f.drawer(1).fileName(), "drawer_1_close.png");
        EXPECT_EQ(plays("Cupboard_open.mp3"), 0u);
        seconds(0.2);
        // One clip per drawer, 1.1 s after opening; at 0.9 s there was none and the drawers were
        // shut.
        EXPECT_EQ(plays("Cupboard_open.mp3"), 3u);
        for (int j = 1; j <= FindPictures::kSlots; ++j)
            EXPECT_EQ(f.drawer(j).fileName(), "drawer_1_open.png");
        // This makes 2.6 s in all, enough for both clips below: the sentence is due at 0.05 s and
        // the letter at 2.04 s.
        seconds(1.5);
        EXPECT_NEAR(playedAt("Touch the picture that starts with.mp3") - start, 0.05,
                    2 * gametest::kFrame);
        EXPECT_NEAR(playedAt(std::to_string(f.target()) + "_1_Cap.mp3") - start, 0.05 + 1.99,
                    2 * gametest::kFrame);
        EXPECT_TRUE(f.guideFigure().follower(0)) << "an idle pose waits behind the talk";
    }
}

TEST_F(Find, AWrongPictureIsCrossedAndGrumbledAtEachTimeItIsTappedAfterTheLock) {
    FindPictures& f = openQuestion();
    const int wrong = wrongSlot(f);
    tapOn(f.picture(wrong));
    EXPECT_TRUE(f.mark(wrong).isVisible());
    EXPECT_EQ(f.mark(wrong).fileName(), "find_picture_cross.png");
    EXPECT_EQ(f.guideFigure().current(0)->name, "no");
    seconds(0.35);
    EXPECT_EQ(negatives(), 1u) << "0.3 s after the tap";

    // Inside the 1.4 s lock no picture answers, the right one neither.
    seconds(0.9);
    // About 1.25 s after the first tap, still inside the lock. The 0.2 s that follow carry the
    // next tap past 1.4 s, so that one is answered.
    tapOn(f.picture(rightSlot(f)));
    EXPECT_FALSE(f.isFound());
    seconds(0.2);
    tapOn(f.picture(wrong));
    seconds(0.35);
    EXPECT_EQ(negatives(), 2u);
    // A wrong picture keeps its full opacity; 254 is what a found picture shows, as the next test
    // checks.
    EXPECT_EQ(f.picture(wrong).opacity(), 255);
    EXPECT_FALSE(f.isFound());
}

TEST_F(Find, TheRightPictureEndsTheQuestionAndNextAsksANewOne) {
    FindPictures& f = openQuestion();
    seconds(3); // past the introduction
    const auto overlay = Close3.lock();
    ASSERT_TRUE(overlay);
    const int right = rightSlot(f);
    const double tapped = now();
    tapOn(f.picture(right));
    EXPECT_TRUE(f.isFound());
    EXPECT_EQ(f.mark(right).fileName(), "find_picture_right.png");
    EXPECT_TRUE(f.mark(right).isVisible());
    EXPECT_EQ(f.picture(right).opacity(), 254);
    EXPECT_EQ(overlay->scale(), 0) << "the leave control goes at once";
    EXPECT_EQ(f.guideFigure().current(0)->name, "hand_right_4_talk");

    const std::string letter = std::to_string(f.target()) + "_1_Cap.mp3";
    const std::string word = std::to_string(f.target()) + "_" +
                             std::to_string(f.pictureNumberIn(right)) + "_touchlater.mp3";
    seconds(2.5);
    const double letterSeconds = kLetterClipSeconds[f.target()];
    EXPECT_NEAR(timeOfLast("effect", {{"file", letter}}) - tapped, 0.05, 2 * gametest::kFrame);
    EXPECT_NEAR(playedAt("Is_For.mp3") - tapped, 0.05 + letterSeconds, 2 * gametest::kFrame);
    EXPECT_NEAR(playedAt(word) - tapped, 0.05 + letterSeconds + 1.25, 2 * gametest::kFrame);

    // The search is over: the other pictures say nothing.
    tapOn(f.picture(wrongSlot(f)));
    EXPECT_EQ(negatives(), 0u);

    seconds(3.4 - (now() - tapped) - 0.05);
    EXPECT_FALSE(f.panel().isIn());
    seconds(0.1);
    EXPECT_TRUE(f.panel().isIn());
    EXPECT_EQ(f.guideFigure().current(0)->name.rfind("happy_", 0), 0u);

    // With the panel in, the room no longer plays.
    const size_t clicks = plays("btn.mp3");
    tapOn(f.windowPicture());
    tapOn(f.tree());
    tapOn(f.toy(10));
    EXPECT_EQ(plays("btn.mp3"), clicks);
    EXPECT_EQ(plays("ball.mp3"), 0u);
    EXPECT_EQ(f.windowPicture().fileName(), "window_1.png");

    engine::EventLog::shared().clearCaptured();
    tapOn(f.panel().button());
    EXPECT_EQ(plays("btn.mp3"), 1u);
    seconds(1);
    EXPECT_EQ(screenName(), "FindPictures");
    EXPECT_NE(&room(), &f);
    EXPECT_EQ(plays("Touch the picture that starts with.mp3"), 1u);
}

TEST_F(Find, TheRoomPlaysAlong) {
    FindPictures& f = openQuestion();
    // The window opens on the first tap and shuts on the next.
    for (const char* shown : {"window_2.png", "window_1.png", "window_2.png"}) {
        tapOn(f.windowPicture());
        EXPECT_EQ(f.windowPicture().fileName(), shown);
    }
    EXPECT_EQ(plays("btn.mp3"), 3u);

    // The tree frame swings about its top and takes no tap while it swings.
    tapOn(f.tree());
    seconds(0.7);
    EXPECT_NEAR(f.tree().rotation(), -10, 0.5);
    tapOn(f.tree());
    // Three clicks from the window and one from the tree; the tap during the swing added none.
    EXPECT_EQ(plays("btn.mp3"), 4u);
    seconds(2.2);
    EXPECT_NEAR(f.tree().rotation(), 0, 0.01);

    // A toy moves three rounds and ends where it started.
    const Vec2 at = f.toy(2).position();
    tapOn(f.toy(2));
    EXPECT_EQ(plays("skate.mp3"), 1u);
    seconds(0.5);
    // The centre is worked out anew for this tap, so it goes to where the toy is now and is
    // refused because the toy is moving, not because it missed.
    tapOn(f.toy(2));
    EXPECT_EQ(plays("skate.mp3"), 1u);
    seconds(1.5);
    EXPECT_NEAR(f.toy(2).position().x, at.x, 0.01);
    tapOn(f.toy(2));
    EXPECT_EQ(plays("skate.mp3"), 2u);
}

} // namespace
