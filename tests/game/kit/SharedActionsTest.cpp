/*
 * Tests the small actions and helpers that scenes share: timed sound clips, picture swaps,
 * shaking, particle effects and sprites. Each test runs an action on a node of the running layer,
 * advances the clock and compares the node's state or the logged plays and stops with times worked
 * out from the arguments. Several tests repeat one scenario over a table of cases and create or
 * reset their node for each, so that nothing carries over. Stopping early is tested beside normal
 * endings, because the actions differ there: a clip falls silent and a shake returns to rest, but
 * a picture swap still happens.
 */
#include "kit/FShake.h"
#include "kit/ImageChangeAction.h"
#include "kit/SceneHelpers.h"
#include "kit/SoundClipAction.h"

#include "GameFixture.h"

#include "engine/Actions.h"
#include "engine/ParticleEffect.h"
#include "engine/Sprite.h"

#include <cmath>
#include <string>

namespace {

using gametest::RunningLayer;

struct SharedActions : RunningLayer {
    engine::NodePtr node = engine::Node::create();
    void SetUp() override {
        RunningLayer::SetUp();
        layer->addChild(node);
    }
    static double playTime(const char* file) {
        return timeOf("effect", {{"op", "play"}, {"file", file}});
    }
};

TEST_F(SharedActions, ClipStepsPlayInTurnAndEachIsCutWhenItsTimeRunsOut) {
    // Played in turn: the first from 0 to 0.5 s, the looping second from 0.5 to 1.5 s, and the
    // third started and ended at 1.5 s. The last argument, 1 for the second clip, makes it loop.
    node->runAction(engine::Sequence::create({SoundClipAction::create("one.mp3", 0.5f, 0),
                                              SoundClipAction::create("loop.mp3", 1.0f, 1),
                                              SoundClipAction::create("none.mp3", 0.0f, 0)}));
    const double started = app.timeSeconds();
    app.advanceSeconds(2.0);

    EXPECT_NEAR(playTime("one.mp3"), started, 1e-3);
    EXPECT_NEAR(stopTimeOf(idOf("one.mp3")), started + 0.5, 1.5 * gametest::kFrame);
    EXPECT_EQ(find("effect", {{"op", "play"}, {"file", "loop.mp3"}, {"loop", true}}).size(), 1u);
    EXPECT_NEAR(stopTimeOf(idOf("loop.mp3")), started + 1.5, 1.5 * gametest::kFrame);
    // Duration 0: started and stopped within the same frame, so nothing is heard.
    EXPECT_EQ(stopTimeOf(idOf("none.mp3")), playTime("none.mp3"));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(SharedActions, StoppingTheNodeSilencesItsClipAndLaterStepsNeverStart) {
    // Both ways of ending the actions must stop the sound. When the node is removed, the local
    // pointer still keeps it alive, so the silence has to come from the removal and not from its
    // destruction.
    for (const bool removeNode : {false, true}) {
        SCOPED_TRACE(removeNode ? "node removed" : "actions stopped");
        auto speaker = engine::Node::create();
        layer->addChild(speaker);
        engine::EventLog::shared().clearCaptured();
        speaker->runAction(engine::Sequence::create(
            {SoundClipAction::create("line.mp3", 3.0f, 0), engine::Delay::create(0.2f),
             SoundClipAction::create("later.mp3", 1.0f, 0)}));
        app.advanceSeconds(1.0);
        // -1 stands for no stop logged: after 1 s the 3 s clip must still be playing.
        EXPECT_EQ(stopTimeOf(idOf("line.mp3")), -1);
        if (removeNode)
            speaker->removeFromParent();
        else
            speaker->stopAllActions();
        EXPECT_GE(stopTimeOf(idOf("line.mp3")), 0);
        // Takes the clock to 5 s, well past 3.2 s, when the later clip would have started had the
        // sequence gone on.
        app.advanceSeconds(4.0);
        EXPECT_EQ(plays("later.mp3"), 0u);
    }
}

TEST_F(SharedActions, RepeatedClipStepPlaysEveryRoundAndCopiesKeepTheirArguments) {
    auto step = SoundClipAction::create("tick.mp3", 0.25f, 1);
    node->runAction(engine::Repeat::create(step, 3));
    // Three rounds of 0.25 s take 0.75 s, so all have ended by now, each with its own stop
    // although the clip loops.
    app.advanceSeconds(1.0);
    EXPECT_EQ(plays("tick.mp3"), 3u);
    EXPECT_EQ(find("effect", {{"op", "stop"}}).size(), 3u);

    // Reversing gives the same clip with the same arguments, just as cloning does.
    for (const engine::ActionPtr& copy : {step->clone(), step->reverse()}) {
        auto* clip = dynamic_cast<SoundClipAction*>(copy.get());
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->fileName(), "tick.mp3");
        EXPECT_EQ(clip->loop(), 1);
        EXPECT_FLOAT_EQ(clip->durationSeconds(), 0.25f);
    }
}

TEST_F(SharedActions, PictureSwapComesAfterItsWaitAndSurvivesStoppingTheStep) {
    struct Case {
        float waitSeconds;
        bool stopStepAtOnce;
    };
    for (const Case c : {Case{0.0f, false}, Case{0.5f, false}, Case{0.5f, true}}) {
        SCOPED_TRACE(testing::Message() << c.waitSeconds << (c.stopStepAtOnce ? " stopped" : ""));
        auto picture = engine::Sprite::create("old.png");
        layer->addChild(picture);
        // The raw pointer is only needed to stop this one step; the picture's other actions are
        // left alone.
        engine::Action* step =
            picture->runAction(ImageChangeAction::create("new.png", c.waitSeconds));
        // Stopped before its first frame, yet the swap must still come at its time, so the wait
        // cannot depend on this step staying alive.
        if (c.stopStepAtOnce)
            picture->stopAction(step);
        // One frame less than the wait: 0.5 s gives 30 - 1 = 29 frames with the old picture, and
        // the 2 frames below pass the moment of the swap. A wait of 0 gives -1, so no frame is run
        // before the first check.
        const int framesBefore = static_cast<int>(std::round(c.waitSeconds * 60)) - 1;
        if (framesBefore > 0)
            app.advanceFrames(framesBefore);
        EXPECT_EQ(picture->fileName(), "old.png");
        app.advanceFrames(2);
        EXPECT_EQ(picture->fileName(), "new.png");
        app.advanceSeconds(1.0);
        EXPECT_EQ(picture->fileName(), "new.png") << "the new picture stays";
    }
}

TEST_F(SharedActions, ShakeStaysWithinItsStrengthAndEndsWhereTheNodeWouldBe) {
    struct Case {
        const char* what;
        float strength;
        engine::Vec2 concurrentMove;
        bool stopHalfway;
    };
    const Case cases[] = {
        {"plain", 10, {0, 0}, false},
        {"strength 0", 0, {0, 0}, false},
        {"moved meanwhile", 10, {20, 0}, false},
        {"stopped halfway", 10, {0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::Vec2 rest{300, 200};
        node->setPosition(rest);
        // Runs for the first half of the shake, so the shake has to add its offset to wherever the
        // move puts the node instead of writing a fixed position.
        if (c.concurrentMove != engine::Vec2{0, 0})
            node->runAction(engine::MoveBy::create(0.5f, c.concurrentMove));
        node->runAction(FShake::actionWithDuration(1.0f, c.strength));
        float largest = 0;
        // 30 frames are half of the 1 s shake.
        for (int frame = 0; frame < 30; ++frame) {
            app.tick();
            const engine::Vec2 p = node->position();
            // Takes the move's share out of x, for example 20 × 15 / 30 = 10 at frame 15, so that
            // mostly the shake's own offset is measured.
            largest = std::max(
                {largest,
                 std::fabs(p.x - rest.x - c.concurrentMove.x * std::min(1.0f, frame / 30.0f)),
                 std::fabs(p.y - rest.y)});
        }
        if (c.stopHalfway) {
            node->stopAllActions();
            // Stopping must undo the current offset at once; no frame runs in between.
            EXPECT_EQ(node->position(), rest);
            continue;
        }
        // Brings the total to about 1.1 s, past the end of the shake.
        app.advanceSeconds(0.6);
        EXPECT_EQ(node->numberOfRunningActions(), 0u);
        EXPECT_LE(largest, c.strength + 0.5f);
        if (c.strength == 0) {
            EXPECT_EQ(largest, 0.0f);
        }
        // Without a move the node must return to exactly the same floats; a move adds up its steps
        // in floating point, so a small difference is allowed.
        if (c.concurrentMove == engine::Vec2{0, 0}) {
            EXPECT_EQ(node->position(), rest) << "exactly at rest";
        } else {
            EXPECT_NEAR(node->position().x, rest.x + c.concurrentMove.x, 1e-3);
            EXPECT_NEAR(node->position().y, rest.y, 1e-3);
        }
    }
}

TEST_F(SharedActions, ParticleEffectStoppedAtOnceEmitsNothingAndCanRemoveItself) {
    struct Case {
        bool stopAtOnce, autoRemove;
        bool emits, staysAfterAFrame;
    };
    // An effect stopped at once emits nothing but stays on the layer, unless it may remove itself;
    // then it has no parent after two frames.
    for (const Case c : {Case{false, false, true, true}, Case{true, false, false, true},
                         Case{true, true, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.stopAtOnce << c.autoRemove);
        auto effect =
            AddParticle(*layer, "particles/spark.plist", {512, 768}, c.stopAtOnce, c.autoRemove, 7);
        EXPECT_EQ(effect->parent(), layer.get());
        EXPECT_EQ(effect->localZOrder(), 7);
        EXPECT_EQ(effect->position(), (engine::Vec2{512, 768}));
        app.advanceFrames(2);
        EXPECT_EQ(effect->particleCount() > 0, c.emits);
        EXPECT_EQ(effect->parent() != nullptr, c.staysAfterAFrame);
        effect->removeFromParent();
    }
    // Tag and z order get different numbers, so swapping the two arguments would show.
    auto picture = createSprite(*layer, "missing_picture.png", {10, 20}, 3, 4);
    EXPECT_EQ(picture->tag(), 3);
    EXPECT_EQ(picture->localZOrder(), 4);
    EXPECT_EQ(picture->position(), (engine::Vec2{10, 20}));
}

} // namespace
