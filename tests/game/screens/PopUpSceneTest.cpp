#include "screens/PopUpScene.h"

#include "ScreenFixture.h"

#include "engine/Random.h"
#include "engine/Settings.h"

#include <cstdlib>
#include <filesystem>

#include <iostream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using gametest::GameScreens;

struct Check : GameScreens {
    PopUpScene* check = nullptr;
    void SetUp() override {
        GameScreens::SetUp();
        tap("btn_for_parents.png");
        check = dynamic_cast<PopUpScene*>(screen().children().back().get());
        ASSERT_NE(check, nullptr);
        engine::EventLog::shared().clearCaptured();
    }
    // Keys carry their value as tag: digits 0 … 9, then clear (11) and check (12).
    void press(int tag) { tap(centreOf(*check->childByTag(tag))); }
    void type(int number) {
        if (number >= 10)
            press(number / 10);
        press(number % 10);
    }
    bool open() const {
        for (const auto& child : screen().children())
            if (child.get() == check)
                return true;
        return false;
    }
    static size_t buttonClicks() {
        return find("effect", {{"op", "play"}, {"file", "btn.mp3"}}).size();
    }
};

TEST(CheckQuestion, SumOrProductOfTwoDigitsFromTwoToNine) {
    engine::Application app;
    std::set<std::string> signs;
    int smallest = 100, largest = 0;
    for (std::uint32_t seed = 0; seed < 300; ++seed) {
        engine::seedRandom(seed);
        auto check = PopUpScene::create();
        smallest = std::min(smallest, check->expectedAnswer());
        std::vector<std::string> texts;
        for (const auto& child : check->children())
            if (auto* label = dynamic_cast<engine::Label*>(child.get()))
                texts.push_back(label->string());
        ASSERT_EQ(texts.size(), 4u);
        const int a = std::stoi(texts[0]), b = std::stoi(texts[2]);
        EXPECT_TRUE(a >= 2 && a <= 9 && b >= 2 && b <= 9) << a << " " << b;
        EXPECT_EQ(check->expectedAnswer(), texts[1] == "+" ? a + b : a * b);
        EXPECT_EQ(texts[3], "");
        signs.insert(texts[1]);
        largest = std::max(largest, check->expectedAnswer());
    }
    EXPECT_EQ(smallest, 4);
    EXPECT_EQ(largest, 81);
    EXPECT_EQ(signs, (std::set<std::string>{"+", "*"}));
}

TEST_F(Check, DigitsBuildTheEntryAndAThirdIsRefused) {
    press(1);
    press(0);
    EXPECT_EQ(check->entryText(), "10") << "key 10 types the digit 0";
    press(7);
    EXPECT_EQ(check->entryText(), "10");
    EXPECT_EQ(buttonClicks(), 3u) << "the refused key still clicks";
    press(PopUpScene::kClearKey);
    EXPECT_EQ(check->entryText(), "");
    press(4);
    EXPECT_EQ(check->entryText(), "4");
}

TEST_F(Check, WrongAnswerShakesClearsAndKeepsTheQuestion) {
    const int answer = check->expectedAnswer();
    struct Case {
        const char* what;
        int typed; // -1: nothing typed
    };
    const Case cases[] = {{"nothing typed", -1},
                          {"first digit only", answer >= 10 ? answer / 10 : answer + 1},
                          {"another number", answer == 81 ? 80 : answer + 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::EventLog::shared().clearCaptured();
        if (c.typed >= 0)
            type(c.typed);
        press(PopUpScene::kCheckKey);
        EXPECT_EQ(check->entryText(), "");
        EXPECT_EQ(logLines("parental check: wrong answer").size(), 1u);
        EXPECT_EQ(check->numberOfRunningActions(), 1u) << "the shake runs";
        seconds(1.1);
        EXPECT_EQ(check->position(), (engine::Vec2{0, 0}));
        EXPECT_TRUE(IsPopUpScene);
        EXPECT_FALSE(IsCheckAns);
        EXPECT_EQ(check->expectedAnswer(), answer);
    }
}

TEST_F(Check, RightAnswerClosesTheCheckAndTheParentsPageFollowsHalfASecondLater) {
    type(check->expectedAnswer());
    press(PopUpScene::kCheckKey);
    EXPECT_EQ(logLines("parental check: right answer").size(), 1u);
    EXPECT_FALSE(IsPopUpScene);
    EXPECT_FALSE(open());
    EXPECT_FALSE(IsCheckAns) << "the title has taken the answer";
    EXPECT_FALSE(isParentScene);
    seconds(0.4);
    EXPECT_FALSE(isParentScene);
    seconds(0.15);
    EXPECT_TRUE(isParentScene);
    EXPECT_EQ(screen().children().back()->className(), "SoundSetting");
    EXPECT_EQ(screen().children().back()->localZOrder(), 50000);
}

// The gate's secret stays on the screen: the log says a check was made and how it went, never
// the answer or the digits typed.
TEST_F(Check, NeitherTheAnswerNorTheTypedDigitsAreLogged) {
    const int answer = check->expectedAnswer();
    const int wrong = answer == 81 ? 80 : answer + 1;
    type(wrong);
    press(PopUpScene::kCheckKey);
    seconds(1.1);
    type(answer);
    press(PopUpScene::kCheckKey);
    std::string texts;
    for (const gametest::Event& line : events("log"))
        texts += line.fields.value("text", "") + "\n";
    EXPECT_EQ(logLines("parental check: ").size(), 2u);
    for (const int secret : {answer, wrong})
        EXPECT_EQ(texts.find(std::to_string(secret)), std::string::npos) << texts;
}

TEST_F(Check, CloseGivesUpAndClearsAnEarlierRightAnswer) {
    IsCheckAns = true; // as if a right answer had not been taken yet
    screen().unscheduleUpdate();
    tap(centreOf(node("close_button.png")));
    EXPECT_FALSE(open());
    EXPECT_FALSE(IsPopUpScene);
    EXPECT_FALSE(IsCheckAns);
    EXPECT_EQ(buttonClicks(), 1u);
    tap("btn_play.png"); // the title takes touches again
    EXPECT_EQ(find("effect", {{"file", "btn_play.mp3"}}).size(), 1u);
}

// Play tapped in the half second before the parents' page: the world map wins, the page never
// opens on the fading title, and the next title answers play and parents again.
TEST_F(Check, PlayRightAfterTheRightAnswerLeavesTheNextTitleWorking) {
    type(check->expectedAnswer());
    press(PopUpScene::kCheckKey);
    seconds(0.2);
    tap("btn_play.png");
    seconds(1);
    EXPECT_EQ(screen().className(), "LavelScreen");
    EXPECT_FALSE(isParentScene);
    EXPECT_EQ(find("scene", {{"name", "SoundSetting"}}).size(), 0u);

    seconds(4); // the world loads; its title button held 3 s goes home
    const engine::Vec2 home = centreOf(*screen().childByTag(101));
    down(home);
    seconds(3.1);
    up(home);
    seconds(0.6);
    ASSERT_EQ(screen().className(), "MainScene");
    tap("btn_for_parents.png");
    EXPECT_TRUE(IsPopUpScene) << "the parents button answers";
    tap(centreOf(node("close_button.png")));
    tap("btn_play.png");
    EXPECT_EQ(find("effect", {{"file", "btn_play.mp3"}}).size(), 2u) << "and play answers";
}

// Three wrong answers in a row dim the keys for a minute: they ignore touches (no click, no
// digit), closing still works, and reopening during the rest shows them dimmed. Only a right
// answer forgives: after the rest one more wrong answer rests the keys again.
TEST_F(Check, ThreeWrongAnswersInARowRestTheKeysForAMinute) {
    const int wrong = check->expectedAnswer() == 81 ? 80 : check->expectedAnswer() + 1;
    auto answerWrong = [&] {
        type(wrong);
        press(PopUpScene::kCheckKey);
    };
    auto keysDimmed = [&] { return check->childByTag(5)->opacity() < 255; };
    answerWrong();
    answerWrong();
    EXPECT_FALSE(keysDimmed());
    answerWrong();
    EXPECT_TRUE(keysDimmed());
    EXPECT_EQ(logLines("keys rest for 60 s").size(), 1u);
    const size_t clicks = buttonClicks();
    press(4);
    EXPECT_EQ(check->entryText(), "");
    EXPECT_EQ(buttonClicks(), clicks);

    tap(centreOf(node("close_button.png")));
    EXPECT_FALSE(open());
    seconds(30);
    tap("btn_for_parents.png");
    check = dynamic_cast<PopUpScene*>(screen().children().back().get());
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(keysDimmed()) << "a new opening does not end the rest";
    seconds(29.5);
    EXPECT_TRUE(keysDimmed());
    seconds(1);
    EXPECT_FALSE(keysDimmed());
    press(4);
    EXPECT_EQ(check->entryText(), "4");
    press(PopUpScene::kClearKey);

    answerWrong();
    EXPECT_TRUE(keysDimmed()) << "no right answer came between";
    seconds(60.1);
    type(check->expectedAnswer());
    press(PopUpScene::kCheckKey);
    EXPECT_EQ(CheckWrongAnswers, 0);
}

// The rest outlives a restart of the game: the next run takes it up where it was last stored
// (when it began and every few seconds while the check shows), with the wrong answers so far,
// and counts it down in play time; a right answer clears what was stored.
TEST_F(Check, TheRestOutlivesARestart) {
    std::string pattern = (std::filesystem::temp_directory_path() / "ilvora-rest-XXXXXX").string();
    const std::string folder = mkdtemp(pattern.data());
    engine::Settings::shared().setDirectory(folder);
    engine::Settings::shared().setWriting(engine::Settings::Writing::BeforeReturning);
    auto keysDimmed = [&] { return check->childByTag(5)->opacity() < 255; };
    auto answer = [&](bool right) {
        const int wrong = check->expectedAnswer() == 81 ? 80 : check->expectedAnswer() + 1;
        type(right ? check->expectedAnswer() : wrong);
        press(PopUpScene::kCheckKey);
    };
    auto restart = [&] {
        app.reset();
        engine::Settings::shared().reload(); // as a new process reads it
        app = std::make_unique<engine::Application>();
        startGame(*app);
        app->tick();
        tap("btn_for_parents.png");
        check = dynamic_cast<PopUpScene*>(screen().children().back().get());
        ASSERT_NE(check, nullptr);
    };
    answer(false);
    restart();
    answer(false);
    answer(false);
    EXPECT_TRUE(keysDimmed()) << "the first wrong answer counted across the restart";
    seconds(20);
    restart();
    EXPECT_TRUE(keysDimmed());
    seconds(39);
    EXPECT_TRUE(keysDimmed()) << "the rest goes on from 40 to 45 s left";
    seconds(7);
    EXPECT_FALSE(keysDimmed());
    answer(false);
    restart();
    EXPECT_TRUE(keysDimmed()) << "no right answer came between";
    seconds(60.1);
    EXPECT_FALSE(keysDimmed());
    answer(true);
    restart();
    EXPECT_FALSE(keysDimmed());
    EXPECT_EQ(CheckWrongAnswers, 0);

    engine::Settings::shared().setWriting(engine::Settings::Writing::InMemory);
    engine::Settings::shared().setDirectory("");
    std::filesystem::remove_all(folder);
}

// A child hammering the keypad (one of the twelve keys at random every quarter second, the
// check reopened whenever it is passed or closed) gets through at most once in 10,000 taps.
TEST_F(Check, MashingTheKeypadRarelyGetsThrough) {
    std::mt19937 random(20261225);
    std::uniform_int_distribution<int> anyKey(1, 12);
    int passes = 0;
    const int taps = 10000;
    for (int n = 0; n < taps; ++n) {
        if (!open()) {
            seconds(1); // the parents' page opens and is closed again by a grown-up
            for (const auto& child : screen().children())
                if (child->className() == "SoundSetting") {
                    child->removeFromParent();
                    break;
                }
            isParentScene = false;
            tap("btn_for_parents.png");
            check = dynamic_cast<PopUpScene*>(screen().children().back().get());
            ASSERT_NE(check, nullptr);
        }
        const int key = anyKey(random);
        press(key == 10 ? 0 : key);
        if (!open())
            ++passes;
        seconds(0.25);
    }
    std::cout << "keypad mashing: " << passes << " passes in " << taps << " taps\n";
    RecordProperty("passes", passes);
    EXPECT_LE(passes, 1);
}

} // namespace
