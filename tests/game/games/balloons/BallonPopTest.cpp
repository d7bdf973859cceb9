// Balloon pop over the built asset kit: the board it deals, the balloons' bodies and the kick,
// ten quiet minutes in which no balloon escapes or sticks to another, the invisible block by
// the guide, the pops with their praise and the completion, the next button, and a seed that
// replays a question exactly.
#include "BalloonGames.h"

#include "games/balloons/BallonPop.h"
#include "games/balloons/Balloon.h"
#include "kit/CloseClass.h"
#include "kit/EndPanel.h"
#include "kit/GameTable.h"
#include "kit/HitDetectHelper.h"
#include "kit/Routes.h"
#include "kit/VoiceClips.h"
#include "state/GameState.h"
#include "state/LetterTables.h"

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/ScenePhysics.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using engine::Vec2;

struct Popping : gametest::BalloonGames {
    BallonPop& game() const { return dynamic_cast<BallonPop&>(screen()); }
    BallonPop& question(unsigned seed) {
        return openOnSeed<BallonPop>(&BallonPop::createScene, seed);
    }
    bool isTarget(int j) const {
        return balloonLetter(game().balloon(j)) == game().targetLetterNumber();
    }
    bool answers(int j) const {
        const engine::Sprite& b = game().balloon(j);
        return b.opacity() == 255 && b.numberOfRunningActions() == 0;
    }
    /// Whether balloon i shows over `layerPoint` by its box (drawn or not there).
    bool boxHolds(int i, Vec2 layerPoint) const {
        const engine::Sprite& b = game().balloon(i);
        return b.isVisible() && b.scale() != 0 && b.boundingBox().contains(layerPoint);
    }
    /// Taps balloon j once no balloon that could take the tap instead covers its centre:
    /// one drawn after it, or with `alone` any other that would answer.
    void tapBalloon(int j, bool alone = false) {
        for (int frame = 0; frame < 600; ++frame) {
            const Vec2 layerPoint = game().balloon(j).position();
            bool covered = false;
            for (int i = 0; i < BallonPop::kBalloonCount; ++i)
                covered = covered ||
                          (i != j && (i > j || (alone && answers(i))) && boxHolds(i, layerPoint));
            if (!covered) {
                tap(game().convertToWorldSpace(layerPoint));
                return;
            }
            app->tick();
        }
        FAIL() << "balloon " << j << " stayed covered";
    }
    std::vector<int> targets() const {
        std::vector<int> found;
        for (int j = 0; j < BallonPop::kBalloonCount; ++j)
            if (isTarget(j))
                found.push_back(j);
        return found;
    }
    int aWrongBalloon() const {
        for (int j = 0; j < BallonPop::kBalloonCount; ++j)
            if (!isTarget(j))
                return j;
        return -1;
    }
    /// Radius of balloon j's disc.
    float radius(int j) const { return 0.25f * game().balloon(j).contentSize().width; }
};

TEST_F(Popping, FiveBalloonsCarryTheTargetAndFiveDistinctOthersWhileAlphabetNoStaysPut) {
    AlphabetNo = 13;
    std::set<int> letters, slots;
    for (unsigned seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        BallonPop& p = question(seed);
        std::set<int> others;
        for (int j = 0; j < BallonPop::kBalloonCount; ++j) {
            const engine::Sprite& b = p.balloon(j);
            const int letter = balloonLetter(b);
            EXPECT_EQ(b.children().front()->fileName(),
                      engine::format("balloon_capital_%d.png", letter));
            if (letter == p.targetLetterNumber())
                slots.insert(j);
            else
                others.insert(letter);
        }
        EXPECT_EQ(targets().size(), 5u);
        EXPECT_EQ(others.size(), 5u);
        EXPECT_TRUE(gametest::findByFile(
            p.panel(), engine::format("touch_letter_obj_%d.png", p.targetLetterNumber())));
        letters.insert(p.targetLetterNumber());
    }
    EXPECT_GT(letters.size(), 12u);
    EXPECT_EQ(slots.size(), 10u);
    EXPECT_EQ(AlphabetNo, 13);
}

TEST_F(Popping, EveryFourSecondsEachBalloonHeadsOffAtHalfItsPosition) {
    BallonPop& p = question(2);
    for (int j = 0; j < BallonPop::kBalloonCount; ++j)
        EXPECT_NEAR(radius(j), 55, 0.01) << "the kit's balloon is 220 points wide";

    // The timer's own kicks, every 4 s from the start: in the step of a kick (nearly) every
    // balloon takes half its position as its velocity; one in a contact at that step may be
    // deflected at once.
    double last = now();
    for (int kick = 1; kick <= 3; ++kick) {
        SCOPED_TRACE(kick);
        bool kicked = false;
        for (int frame = 0; frame < 5 * 60 && !kicked; ++frame) {
            Vec2 before[BallonPop::kBalloonCount];
            for (int j = 0; j < BallonPop::kBalloonCount; ++j)
                before[j] = p.body(j).position();
            app->tick();
            int following = 0;
            for (int j = 0; j < BallonPop::kBalloonCount; ++j)
                following += p.body(j).velocity().distance(before[j] * 0.5f) < 0.01f;
            kicked = following >= 8;
        }
        ASSERT_TRUE(kicked);
        EXPECT_NEAR(now() - last, BallonPop::kKickSeconds, 1.5 / 60);
        last = now();
    }
    p.kickBalloons();
    for (int j = 0; j < BallonPop::kBalloonCount; ++j)
        EXPECT_EQ(p.body(j).velocity(), p.body(j).position() * 0.5f);
}

TEST_F(Popping, TenQuietMinutesNoBalloonLeavesTheScreenOrSticksToAnother) {
    BallonPop& p = question(4);
    const engine::Rect block = p.obstaclePicture().boundingBox();
    int frames[BallonPop::kBalloonCount][BallonPop::kBalloonCount] = {};
    int longestOverlap = 0;
    float deepestIntoBlock = 0;
    for (int frame = 0; frame < 10 * 60 * 60; ++frame) {
        app->tick();
        for (int i = 0; i < BallonPop::kBalloonCount; ++i) {
            const Vec2 at = p.balloon(i).position();
            const Vec2 onScreen = p.convertToWorldSpace(at);
            ASSERT_TRUE(onScreen.x > 0 && onScreen.x < 1024 && onScreen.y > 0 && onScreen.y < 768)
                << "balloon " << i << " at frame " << frame << ": " << onScreen.x << ","
                << onScreen.y;
            // How far the disc reaches into the block by the guide.
            const float dx = std::max({block.minX() - at.x, 0.0f, at.x - block.maxX()});
            const float dy = std::max({block.minY() - at.y, 0.0f, at.y - block.maxY()});
            deepestIntoBlock = std::max(deepestIntoBlock, radius(i) - std::hypot(dx, dy));
            for (int k = i + 1; k < BallonPop::kBalloonCount; ++k) {
                const bool overlapping =
                    at.distance(p.balloon(k).position()) < radius(i) + radius(k) - 1;
                frames[i][k] = overlapping ? frames[i][k] + 1 : 0;
                longestOverlap = std::max(longestOverlap, frames[i][k]);
            }
        }
    }
    EXPECT_LE(longestOverlap, 60);
    EXPECT_LT(deepestIntoBlock, 2);

    // Bounces lose nothing: between two kicks the balloons keep their energy (they all
    // weigh the same).
    auto energy = [&p] {
        double sum = 0;
        for (int j = 0; j < BallonPop::kBalloonCount; ++j)
            sum += double(p.body(j).velocity().length()) * p.body(j).velocity().length();
        return sum;
    };
    seconds(0.1); // just past the kick at 600 s
    const double kicked = energy();
    seconds(3.7);
    EXPECT_NEAR(energy() / kicked, 1.0, 0.01);
}

TEST_F(Popping, BalloonsReboundFromTheInvisibleBlockByTheGuide) {
    BallonPop& p = question(6);
    const engine::Sprite& block = p.obstaclePicture();
    EXPECT_FALSE(block.isVisible());
    EXPECT_EQ(block.opacity(), 0);
    // Every balloon but one out of the way, up in the sky and still; the one heads for the
    // block's right side at its middle.
    for (int j = 1; j < BallonPop::kBalloonCount; ++j) {
        p.balloon(j).setPosition(100.0f + 90 * j, 650);
        p.body(j).setVelocity({0, 0});
    }
    const engine::Rect box = block.boundingBox();
    p.balloon(0).setPosition(box.maxX() + 150, (box.minY() + box.maxY()) / 2);
    p.body(0).setVelocity({-300, 0});
    seconds(1.5);
    EXPECT_GT(p.body(0).velocity().x, 290);
    EXPECT_GT(p.balloon(0).position().x, box.maxX() + radius(0) - 2);
}

TEST_F(Popping, FourPraisedPopsThenTheCompletionAndTheRestFlyOff) {
    AlphabetNo = 7;
    BallonPop& p = question(8);
    seconds(6.5); // the intro is over
    EXPECT_TRUE(OneTimeSoundCall);

    tapBalloon(aWrongBalloon());
    EXPECT_EQ(negatives(), 1u);
    EXPECT_EQ(find("effect", {{"op", "stopAll"}}).size(), 1u);
    EXPECT_EQ(p.popped(), 0);

    const std::vector<int> right = targets();
    ASSERT_EQ(right.size(), 5u);
    for (int k = 0; k < 4; ++k) {
        tapBalloon(right[k]);
        EXPECT_EQ(p.popped(), k + 1);
        EXPECT_EQ(praises(), static_cast<size_t>(k + 1));
        EXPECT_EQ(bursts(), static_cast<size_t>(k + 1));
        EXPECT_EQ(plays(kRightTapClip), static_cast<size_t>(k + 1));
        EXPECT_EQ(p.balloon(right[k]).opacity(), 254);
        // Its body is gone at once: nothing bounces off a balloon that burst.
        EXPECT_EQ(engine::ScenePhysics::of(*engine::Director::shared().runningScene())
                      ->bodyOf(p.balloon(right[k])),
                  nullptr);
        tapBalloon(right[k], true); // bursting: no second pop, no grumble
        EXPECT_EQ(p.popped(), k + 1);
        seconds(0.8);
        EXPECT_FALSE(p.balloon(right[k]).isVisible());
    }
    EXPECT_NE(Close7.lock()->scale(), 0);

    tapBalloon(right[4]);
    const double endAt = now();
    EXPECT_EQ(praises(), 4u) << "the fifth pop is not praised";
    EXPECT_EQ(bursts(), 5u);
    EXPECT_TRUE(p.isFinished());
    EXPECT_EQ(Close7.lock()->scale(), 0);
    EXPECT_EQ(p.guideFigure().localZOrder(), 9999);
    tapBalloon(aWrongBalloon(), true);
    EXPECT_EQ(negatives(), 1u) << "nothing answers after the end";

    seconds(0.9);
    EXPECT_FALSE(p.panel().isIn());
    seconds(0.2);
    EXPECT_TRUE(p.panel().isIn());
    seconds(1.0);
    for (int j = 0; j < BallonPop::kBalloonCount; ++j) {
        EXPECT_EQ(p.balloon(j).scale(), 0) << j;
        EXPECT_GT(p.balloon(j).position().y, 1500) << j;
    }
    seconds(8);
    const int n = p.targetLetterNumber();
    size_t completions = 0;
    for (int c = 1; c <= kCompletionClipCount; ++c)
        completions += plays(completionClip(c).file);
    EXPECT_EQ(completions, 1u);
    EXPECT_GT(timeOfLast("effect", {{"file", letterClip(n)}}) - endAt, 0.3 + 1.1);
    EXPECT_EQ(plays(kLinkClip), 1u);
    EXPECT_EQ(plays(wordClip(n, kEndPanelWordClip[n])), 1u);
    EXPECT_NEAR(playedAt("Alphabet_write_completion.mp3") - endAt, 1.2 + 4, 0.05);
    EXPECT_EQ(AlphabetNo, 7);
}

// A tap is judged on the balloon the child sees under the finger: the top one in drawing order
// (later balloons are drawn over earlier ones) whose painted pixels hold it. Each layout puts
// balloon 1 over balloon 0 and moves the rest out of the way; the tap lands where it says.
TEST_F(Popping, TheTopBalloonPaintedUnderTheFingerIsTheOneJudged) {
    enum class Judged { Target, Wrong, None };
    struct Layout {
        const char* name;
        bool bottomIsTarget, topIsTarget;
        Vec2 topOffset; // from the bottom balloon
        // Where the tap lands, found on the placed balloons.
        std::function<Vec2(const engine::Sprite& bottom, const engine::Sprite& top)> where;
        Judged judged;
    };
    auto centre = [](const engine::Sprite&, const engine::Sprite& top) { return top.position(); };
    auto clearOfTopOnBottom = [](const engine::Sprite& bottom, const engine::Sprite& top) {
        // A point of the top balloon's box that it leaves clear, on the bottom one's paint.
        const engine::Rect box = top.boundingBox();
        for (float y = box.minY() + 2; y < box.maxY(); y += 4)
            for (float x = box.minX() + 2; x < box.maxX(); x += 4) {
                engine::Touch t;
                t.location = top.parent()->convertToWorldSpace({x, y});
                if (!HitDetectHelper::hitTestJustPixels(const_cast<engine::Sprite&>(top), t) &&
                    HitDetectHelper::hitTestJustPixels(const_cast<engine::Sprite&>(bottom), t) &&
                    bottom.boundingBox().contains({x, y}))
                    return Vec2{x, y};
            }
        return Vec2{-1000, -1000};
    };
    const Layout layouts[] = {
        {"the top target's letter over a wrong one's box",
         false,
         true,
         {100, 0},
         centre,
         Judged::Target},
        {"a wrong balloon's letter over a hidden target's box",
         true,
         false,
         {100, 0},
         centre,
         Judged::Wrong},
        {"the top one's letter straight over the one below",
         false,
         true,
         {20, 30},
         centre,
         Judged::Target},
        {"a wrong one drawn straight over the target",
         true,
         false,
         {-20, -30},
         centre,
         Judged::Wrong},
        {"a clear corner of the top box over the target's paint",
         true,
         false,
         {90, 90},
         clearOfTopOnBottom,
         Judged::Target},
        {"a clear corner of the top box over a wrong one's paint",
         false,
         true,
         {-90, 90},
         clearOfTopOnBottom,
         Judged::Wrong},
        {"a clear corner of a box over the sky",
         false,
         true,
         {300, 0},
         [](const engine::Sprite&, const engine::Sprite& top) {
             const engine::Rect box = top.boundingBox();
             return Vec2{box.minX() + 4, box.maxY() - 4};
         },
         Judged::None},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        BallonPop& p = question(3);
        seconds(6.5);
        const int target = p.targetLetterNumber();
        const int other = target % 26 + 1;
        for (int j = 2; j < BallonPop::kBalloonCount; ++j) {
            p.balloon(j).setPosition(100.0f + 100 * (j - 2), 700);
            p.body(j).setVelocity({0, 0});
        }
        const Vec2 at{400, 330};
        for (int j : {0, 1}) {
            const bool isTarget = j == 0 ? l.bottomIsTarget : l.topIsTarget;
            setBalloonLetter(p.balloon(j), isTarget ? target : other);
            p.balloon(j).setPosition(j == 0 ? at : at + l.topOffset);
            p.body(j).setVelocity({0, 0});
        }
        const Vec2 point = l.where(p.balloon(0), p.balloon(1));
        ASSERT_GT(point.x, 0) << "no such point in this layout";
        const size_t grumbles = negatives();
        tap(p.convertToWorldSpace(point));
        EXPECT_EQ(p.popped(), l.judged == Judged::Target ? 1 : 0);
        EXPECT_EQ(negatives() - grumbles, l.judged == Judged::Wrong ? 1u : 0u);
        EXPECT_EQ(praises(), l.judged == Judged::Target ? 1u : 0u);
    }
}

// Taps at the centre of every letter no balloon drawn over it covers, four a second while the
// balloons drift and bounce, seed after seed: each is judged on that balloon.
TEST_F(Popping, TapsOnUncoveredLettersAreNeverJudgedOnAnotherBalloon) {
    int taps = 0, misjudged = 0;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        BallonPop& p = question(seed);
        seconds(0.5);
        for (int step = 0; step < 4 * 60 && !p.isFinished(); ++step) {
            seconds(0.25);
            for (int j = 0; j < BallonPop::kBalloonCount; ++j) {
                const Vec2 centre = p.balloon(j).position();
                bool covered = !answers(j);
                for (int i = j + 1; i < BallonPop::kBalloonCount; ++i)
                    covered = covered || boxHolds(i, centre);
                // The targets are tapped now and then only, so the board lasts.
                if (covered || (isTarget(j) && step % 12 != 0))
                    continue;
                const int popped = p.popped();
                const size_t grumbles = negatives();
                tap(p.convertToWorldSpace(centre));
                ++taps;
                const bool right = isTarget(j)
                                       ? p.popped() == popped + 1 && negatives() == grumbles
                                       : p.popped() == popped && negatives() == grumbles + 1;
                misjudged += !right;
                break;
            }
        }
    }
    EXPECT_GT(taps, 2000);
    EXPECT_EQ(misjudged, 0);
}

// The letter on the board stays in front of the balloons drifting over it.
TEST_F(Popping, TheBoardsLetterIsDrawnOverTheBalloons) {
    BallonPop& p = question(5);
    const engine::Node* letter = nullptr;
    for (const engine::NodePtr& child : p.children())
        if (auto* label = dynamic_cast<const engine::Label*>(child.get()))
            letter = label;
    ASSERT_TRUE(letter);
    const auto& drawn = p.children();
    auto order = [&drawn](const engine::Node* n) {
        return std::find_if(drawn.begin(), drawn.end(),
                            [n](const engine::NodePtr& c) { return c.get() == n; }) -
               drawn.begin();
    };
    for (int j = 0; j < BallonPop::kBalloonCount; ++j)
        EXPECT_GT(order(letter), order(&p.balloon(j)));
}

TEST_F(Popping, NextAnswersOnceThePanelIsInAndFadesToANewQuestion) {
    BallonPop& p = question(10);
    seconds(6.5);
    for (int j : targets())
        tapBalloon(j);
    ASSERT_TRUE(p.isFinished());
    seconds(0.5);
    tap(nextPlace()); // the panel is not in yet
    EXPECT_EQ(plays("btn.mp3"), 0u);
    seconds(0.7); // in, the button still hidden: a hand resting there skips nothing
    EXPECT_FALSE(p.panel().button().isVisible());
    tap(nextPlace());
    EXPECT_EQ(plays("btn.mp3"), 0u);
    seconds(1.9);
    ASSERT_TRUE(p.panel().button().isVisible());
    const size_t stopsBefore = find("effect", {{"op", "stopAll"}}).size();
    tap(nextPlace());
    tap(nextPlace());
    EXPECT_EQ(plays("btn.mp3"), 1u);
    EXPECT_EQ(find("effect", {{"op", "stopAll"}}).size(), stopsBefore) << "the voices play on";
    seconds(0.6);
    EXPECT_EQ(screenName(), "BallonPop");
    EXPECT_EQ(find("scene", {{"name", "BallonPop"}}).size(), 2u);
    EXPECT_FALSE(game().isFinished());
}

TEST_F(Popping, ItsRowInTheTableOpensItAndTheSeedReplaysItExactly) {
    EXPECT_EQ(createGameScene(Game::BallonPop)->rootLayerClassName(), "BallonPop");
    auto play = [this] {
        question(12);
        seconds(6.5);
        tapBalloon(aWrongBalloon());
        seconds(4); // past a kick
        for (int j : targets()) {
            tapBalloon(j);
            seconds(0.5);
        }
        seconds(10);
        std::vector<std::string> log = replayLog();
        for (int j = 0; j < BallonPop::kBalloonCount; ++j)
            log.push_back(engine::format("%d %.3f %.3f", j, game().balloon(j).position().x,
                                         game().balloon(j).position().y));
        return log;
    };
    const std::vector<std::string> first = play();
    EXPECT_EQ(play(), first);
    EXPECT_GE(first.size(), 20u);
}

// Without a single balloon picture (or the block's) the bodies are specks and the block has
// no size, yet the game plays on.
TEST_F(Popping, WithoutItsPicturesTheGamePlaysOn) {
    engine::PictureCache::shared().clear();
    engine::PictureCache::shared().setAssetRoot(gametest::screenAssets());
    BallonPop& p = question(14);
    for (int second = 0; second < 20; ++second) {
        tap(Vec2{100.0f + 40 * second, 100.0f + 30 * second});
        seconds(1);
    }
    for (int j = 0; j < BallonPop::kBalloonCount; ++j) {
        const Vec2 at = p.balloon(j).position();
        EXPECT_TRUE(at.x > 0 && at.x < 1024 && at.y > 0 && at.y < 768) << at.x << "," << at.y;
    }
    EXPECT_EQ(screenName(), "BallonPop");
}

} // namespace
