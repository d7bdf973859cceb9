#include "KitScreens.h"

#include "screens/SelectLetter.h"
#include "screens/SelectLetterCapital.h"
#include "screens/SelectLetterSmall.h"
#include "state/GameState.h"
#include "state/Progress.h"

#include "engine/Audio.h"

namespace {

using gametest::KitScreens;

struct Pickers : KitScreens {
    engine::Vec2 letterAt(int n) { return centreOf(*screen().childByTag(n)); }
    engine::Vec2 backAt() { return centreOf(node("btn_back.png")); }
};

TEST_F(Pickers, EachBuildsItsGridWithItsOwnPicturesAndMusic) {
    const struct {
        engine::ScenePtr (*create)();
        const char* name;
        const char* letterA;
        const char* music;
        float backgroundScaleX;
    } pickers[] = {
        {&SelectLetterCapital::createScene, "SelectLetterCapital",
         "btn_alphabet_pictures_select_1.png", "1_ABC_write.mp3", 1.2f},
        {&SelectLetterSmall::createScene, "SelectLetterSmall", "btn_letter_small_1.png",
         "2_abc_write.mp3", 1.2f},
        {&SelectLetter::createScene, "SelectLetter", "btn_alphabet_pictures_select_1.png",
         "4_alphabet.mp3", 1.0f},
    };
    for (const auto& picker : pickers) {
        SCOPED_TRACE(picker.name);
        open(picker.create);
        EXPECT_EQ(screenName(), picker.name);
        const gametest::Event music = lastEvent("music");
        EXPECT_EQ(music.op, "play");
        EXPECT_EQ(music.file, picker.music);
        EXPECT_EQ(music.fields["loop"], true);
        EXPECT_EQ(plays("Please select a letter.mp3") + plays("Choose a letter.mp3") +
                      plays("Lets Play  Learn.mp3"),
                  1u);
        EXPECT_EQ(screen().childByTag(1)->fileName(), picker.letterA);
        EXPECT_FLOAT_EQ(screen().scaleX(), 0.85f);
        EXPECT_FLOAT_EQ(node("bg_aplphabet_pictures_letter_select.png").scaleX(),
                        picker.backgroundScaleX);
        // Rows of seven, the last five under the middle columns.
        EXPECT_EQ(screen().childByTag(8)->position(), (engine::Vec2{133.92f, 475.097f}));
        EXPECT_EQ(screen().childByTag(22)->position(), (engine::Vec2{259.947f, 230.709f}));
        EXPECT_EQ(screen().childByTag(26)->position(), (engine::Vec2{764.053f, 230.709f}));
    }
}

// A traced letter's tile carries the star as a child: the tile itself, its box and the grid
// stay as they were. Each tracing picker stars its own case; the alphabet picker none.
TEST_F(Pickers, TracingPickersStarTheLettersTracedInTheirCase) {
    Progress::shared().letterTraced(Game::AbcWriteCapital, 1);
    Progress::shared().letterTraced(Game::AbcWriteSmall, 3);
    const struct {
        engine::ScenePtr (*create)();
        int starred; // 0: none
    } pickers[] = {
        {&SelectLetterCapital::createScene, 1},
        {&SelectLetterSmall::createScene, 3},
        {&SelectLetter::createScene, 0},
    };
    for (const auto& picker : pickers) {
        open(picker.create);
        SCOPED_TRACE(screenName());
        for (int n = 1; n <= 26; ++n) {
            const engine::Node& tile = *screen().childByTag(n);
            const bool starred = n == picker.starred;
            ASSERT_EQ(tile.children().size(), starred ? 1u : 0u) << n;
            if (starred) {
                const engine::Node& star = *tile.children().front();
                EXPECT_EQ(star.fileName(), "progress_star.png");
                // On the tile's top right corner, inside it.
                const engine::Size size = tile.contentSize();
                EXPECT_GT(star.position().x, size.width / 2);
                EXPECT_LT(star.position().x, size.width);
                EXPECT_GT(star.position().y, size.height / 2);
                EXPECT_LT(star.position().y, size.height);
            }
        }
    }
    // A tap on a starred tile opens its letter as on any other.
    open(&SelectLetterCapital::createScene);
    tap(letterAt(1));
    seconds(1.1);
    EXPECT_EQ(screenName(), "AbcWriteCapital");
}

// B, then D half a second later: both are pressed and said, but the opening already pending
// keeps its letter, so the tracing opens on B.
TEST_F(Pickers, TracingPickersOpenOnTheFirstLetterOfTheSecond) {
    for (bool capital : {true, false}) {
        SCOPED_TRACE(capital ? "capital" : "small");
        open(capital ? &SelectLetterCapital::createScene : &SelectLetterSmall::createScene);
        const double tapped = now();
        tap(letterAt(2));
        EXPECT_EQ(plays("2_1_Cap.mp3"), 1u) << "said the frame after the tap";
        seconds(0.5);
        tap(letterAt(4));
        EXPECT_EQ(plays("4_1_Cap.mp3"), 1u);
        EXPECT_EQ(capital ? whichCapitalLetter : whichSmallLetter, 4);
        EXPECT_EQ(screen().childByTag(4)->numberOfRunningActions(), 1u) << "D is pressed";

        tap(letterAt(4)); // still pressing: ignored
        EXPECT_EQ(plays("btn.mp3"), 2u);

        seconds(0.6);
        EXPECT_EQ(screenName(), capital ? "AbcWriteCapital" : "AbcWriteSmall");
        EXPECT_NEAR(timeOfLast("scene"), tapped + 1, 2.5 / 60);
        EXPECT_EQ(capital ? whichCapitalLetter : whichSmallLetter, 2);
        // Counted up to the game's entry: from then on the game speaks for itself.
        size_t stops = 0;
        for (const std::string& line : engine::EventLog::shared().captured()) {
            if (line.find("\"name\":\"" + screenName() + "\"") != std::string::npos)
                break;
            stops += line.find("\"op\":\"stopAll\"") != std::string::npos;
        }
        EXPECT_EQ(stops, capital ? 2u : 3u)
            << "each tap stops what sounds; the small picker also does when it opens";
    }
}

TEST_F(Pickers, TheAlphabetPickerLocksTheLetterAndOpensOnceItIsSaid) {
    open(&SelectLetter::createScene);
    const double tapped = now();
    tap(letterAt(3));
    EXPECT_EQ(AlphabetNo, 3);
    EXPECT_EQ(screen().childByTag(3)->opacity(), 250);
    seconds(0.5);
    tap(letterAt(3));
    EXPECT_EQ(plays("btn.mp3"), 1u) << "a used letter takes no second tap";
    seconds(1);
    EXPECT_NEAR(playedAt("3_1_Cap.mp3"), tapped + 0.1, 1.5 / 60);
    EXPECT_EQ(screenName(), "AlphabetPictures");
    // C's clip lasts 0.62 s; the fade into the game takes 0.5 s and cuts the 5 s clip step.
    EXPECT_NEAR(timeOfLast("scene"), tapped + 0.62 + 0.2, 2.5 / 60);
    const gametest::Event last = find("effect").back();
    EXPECT_EQ(last.op, "stop");
    EXPECT_EQ(last.id, idOf("3_1_Cap.mp3"));
}

TEST_F(Pickers, BackButtonsReturnToTheWorldMapOnce) {
    const struct {
        engine::ScenePtr (*create)();
        bool clearsIntroduction;
    } pickers[] = {{&SelectLetterCapital::createScene, true},
                   {&SelectLetterSmall::createScene, true},
                   {&SelectLetter::createScene, false}};
    for (const auto& picker : pickers) {
        open(picker.create);
        SCOPED_TRACE(screenName());
        OneTimeSoundCall = true;
        // Two fingers in one frame: the second finds the button used (the fade that follows
        // drops every touch anyway).
        app->injectTouch(engine::TouchPhase::Began, backAt(), 0);
        app->injectTouch(engine::TouchPhase::Began, backAt(), 1);
        app->tick();
        EXPECT_EQ(OneTimeSoundCall, !picker.clearsIntroduction);
        EXPECT_EQ(plays("btn.mp3"), picker.clearsIntroduction ? 1u : 0u);
        seconds(0.6);
        EXPECT_EQ(screenName(), "LavelScreen");
        EXPECT_EQ(events("scene").size(), 2u) << "the picker, then the world map once";
    }
}

// A letter, then back just before the game opens: the back tap asked first, so the opening
// that comes due during the fade finds the picker leaving and the child stays on the world map.
TEST_F(Pickers, BackRightAfterALetterStaysOnTheWorldMap) {
    for (auto create : {&SelectLetterCapital::createScene, &SelectLetterSmall::createScene,
                        &SelectLetter::createScene}) {
        open(create);
        SCOPED_TRACE(screenName());
        tap(letterAt(2));
        seconds(0.6);
        tap(backAt());
        seconds(3);
        EXPECT_EQ(screenName(), "LavelScreen");
        EXPECT_EQ(events("scene").size(), 2u) << "the picker, then the world map alone";
    }
}

} // namespace
