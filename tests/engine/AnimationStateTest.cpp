/*
 * Checks how AnimationState plays, queues and replaces animations on numbered tracks, using a
 * one-bone skeleton built from inline JSON. Time moves only through update, here in steps of 1/60
 * s, and the pose reaches the skeleton only through apply. A test therefore queues or sets
 * entries, runs some frames, then reads entry names directly or the bone after an apply. Because
 * rotation grows at 10° per second, an expected angle is simply ten times the seconds played.
 */
#include "engine/AnimationState.h"
#include "engine/EventLog.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::AnimationState;

constexpr float kFrame = 1.0f / 60;

// Each animation turns the root from 0 to 10° per second of its length, so the pose tells
// which animation plays and where; "lift" keys only the position.
std::shared_ptr<engine::SkeletonData> timedSkeleton() {
    std::string error;
    auto data = engine::readSkeletonJson(R"({"bones": [{"name": "root"}], "animations": {
        "walk": {"bones": {"root": {"rotate": [{}, {"time": 1, "angle": 10}]}}},
        "jump": {"bones": {"root": {"rotate": [{}, {"time": 1.2, "angle": 12}]}}},
        "long": {"bones": {"root": {"rotate": [{}, {"time": 2, "angle": 20}]}}},
        "pose": {"bones": {"root": {"rotate": [{"angle": 45}]}}},
        "lift": {"bones": {"root": {"translate": [{"y": 7}]}}}}})",
                                         nullptr, 1, &error);
    EXPECT_TRUE(data) << error;
    return data;
}

// Members are built in declaration order, so data has to stay above state and skeleton, which both
// take it in their initialisers. The name "timed.json" comes back as the "node" field of the
// logged lines.
struct Tracks : ::testing::Test {
    std::shared_ptr<engine::SkeletonData> data = timedSkeleton();
    AnimationState state{data, "timed.json"};
    engine::Skeleton skeleton{data};

    void frames(int count) {
        for (int i = 0; i < count; ++i)
            state.update(kFrame);
    }
    // An empty string stands for no entry, so a test can compare names without checking for null
    // first.
    std::string currentName(int track = 0) const {
        const auto entry = state.current(track);
        return entry ? entry->name : "";
    }
    std::string followerName(int track = 0) const {
        const auto entry = state.follower(track);
        return entry ? entry->name : "";
    }
    // Applies all tracks before reading, so it changes the skeleton. Checks of other bone values,
    // such as y, rely on this call having come first.
    float rootRotation() {
        state.apply(skeleton);
        return skeleton.bones()[0].rotation;
    }
};

TEST_F(Tracks, SetReplacesAtOnceAndDropsTheQueue) {
    EXPECT_EQ(state.current(0), nullptr);
    EXPECT_EQ(state.follower(0), nullptr);
    state.setAnimation(0, "walk", true);
    state.addAnimation(0, "jump", false, 0);
    state.addAnimation(0, "long", false, 0);
    EXPECT_EQ(followerName(), "jump");
    frames(30);
    // The new entry takes over without an update in between, and both queued followers go with the
    // old one.
    state.setAnimation(0, "pose", false);
    EXPECT_EQ(currentName(), "pose");
    EXPECT_EQ(state.follower(0), nullptr);
    EXPECT_FLOAT_EQ(rootRotation(), 45);
}

TEST_F(Tracks, AddOnAnEmptyTrackStartsAtOnceOrAfterItsDelay) {
    state.addAnimation(0, "walk", true, 0);
    EXPECT_EQ(currentName(), "walk");
    frames(30);
    EXPECT_NEAR(rootRotation(), 5, 1e-3);

    // On an empty track a delayed entry is current from the start but leaves the pose alone until
    // its delay is over: 0.5 s is 30 frames, so after 29 the walk still shows at 59 frames, 59/60
    // * 10 = 9.83°.
    state.addAnimation(1, "pose", false, 0.5f);
    EXPECT_EQ(currentName(1), "pose");
    frames(29);
    EXPECT_NEAR(rootRotation(), 59 / 6.0f, 1e-3); // walk goes on while the pose waits
    frames(1);
    EXPECT_FLOAT_EQ(rootRotation(), 45);
}

// One row of the hand-over table. framesToHandOver counts from the add and must be at least 1,
// since the test first runs one frame fewer.
struct HandOverCase {
    const char* name;
    const char* previous;
    bool loop;
    int framesBeforeAdd;
    float delaySeconds;
    int framesToHandOver;
};

TEST_F(Tracks, QueuedEntriesStartWhenThePreviousOneEnds) {
    // Frames follow from the lengths: walk is 60 frames, jump 72, pose 0. For the first row, 138
    // frames lie inside the third loop, which ends at 180, leaving 42. The negative delay moves
    // the jump's end from 1.2 s to 0.9 s, frame 54, so 24 remain after 30. A moment already passed
    // means the very next frame.
    const HandOverCase cases[] = {
        {"looping: end of the current loop", "walk", true, 138, 0, 42},
        {"looping: exactly at a loop end", "walk", true, 60, 0, 60},
        {"once: at its end", "jump", false, 30, 0, 42},
        {"once: already past its end", "jump", false, 90, 0, 1},
        {"once: a negative delay starts early", "jump", false, 30, -0.3f, 24},
        {"a pose lasts no time", "pose", true, 30, 0, 1},
        {"a positive delay counts from the start", "walk", true, 30, 0.75f, 15},
        {"a positive delay already passed", "walk", true, 60, 0.5f, 1},
    };
    for (const HandOverCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The state is shared by all rows; setting the animation drops whatever the previous row
        // left playing.
        state.setAnimation(0, c.previous, c.loop);
        frames(c.framesBeforeAdd);
        state.addAnimation(0, "long", true, c.delaySeconds);
        // Stopping one frame short and then stepping once pins the hand-over to an exact frame,
        // neither early nor late.
        frames(c.framesToHandOver - 1);
        EXPECT_EQ(currentName(), c.previous);
        EXPECT_EQ(followerName(), "long");
        frames(1);
        EXPECT_EQ(currentName(), "long");
        EXPECT_EQ(state.follower(0), nullptr);
        EXPECT_LE(state.current(0)->trackTimeSeconds, kFrame + 1e-5); // at most this frame's share
    }
}

TEST_F(Tracks, AChainOfQueuedEntriesPlaysInTurnAndLosesNoTime) {
    // The celebration: a dance, then a cheer, then rest, each where the previous one ends.
    state.setAnimation(0, "jump", false);
    state.addAnimation(0, "walk", false, 0);
    state.addAnimation(0, "long", true, 0);
    EXPECT_EQ(followerName(), "walk");
    // The jump lasts 1.2 s, which is 72 frames, so the walk takes over here.
    frames(72);
    EXPECT_EQ(currentName(), "walk");
    EXPECT_EQ(followerName(), "long");
    frames(66); // 1.1 s into walk: walk ended at 1.0 and long has played 0.1 s
    EXPECT_EQ(currentName(), "long");
    EXPECT_NEAR(state.current(0)->trackTimeSeconds, 0.1, 1e-4);
    EXPECT_NEAR(rootRotation(), 1, 1e-3);
}

TEST_F(Tracks, IdleVarietyWaitsForTheEndOfTheLoopWithOneFollower) {
    state.setAnimation(0, "walk", true);
    int handOverFrame = 0;
    // Asks for a follower whenever there is none, as a caller would each frame. The add in frame 1
    // must hold until the walk's first loop ends at frame 60; the limit of 200 only stops the loop
    // if no hand-over comes.
    for (int frame = 1; frame <= 200 && !handOverFrame; ++frame) {
        if (!state.follower(0))
            state.addAnimation(0, "jump", false, 0);
        state.update(kFrame);
        if (currentName() == "jump")
            handOverFrame = frame;
        else
            EXPECT_EQ(followerName(), "jump");
    }
    EXPECT_EQ(handOverFrame, 60);
}

TEST_F(Tracks, AnEntryThatDoesNotLoopHoldsItsLastFrame) {
    state.setAnimation(0, "jump", false);
    // 200 frames are 3.33 s, well past the 1.2 s length, so the animation time has to be clamped.
    frames(200);
    EXPECT_EQ(currentName(), "jump");
    EXPECT_FLOAT_EQ(state.current(0)->animationTimeSeconds(), 1.2f);
    EXPECT_NEAR(rootRotation(), 12, 1e-4);
}

TEST_F(Tracks, HigherTracksOverrideAndUnkeyedValuesReturnToSetup) {
    state.setAnimation(0, "walk", true);
    state.setAnimation(1, "pose", false);
    frames(30);
    EXPECT_FLOAT_EQ(rootRotation(), 45);
    // "lift" has no rotation keys, so the walk on track 0 shows through again at 30 frames, 5°,
    // while y comes from track 1.
    state.setAnimation(1, "lift", false);
    EXPECT_NEAR(rootRotation(), 5, 1e-3);
    EXPECT_FLOAT_EQ(skeleton.bones()[0].y, 7);
    state.setAnimation(0, "lift", false);
    // With no track left to key them, both values must fall back to the setup pose instead of
    // keeping the last applied ones.
    state.clearTracks();
    EXPECT_FLOAT_EQ(rootRotation(), 0);
    EXPECT_FLOAT_EQ(skeleton.bones()[0].y, 0);
}

TEST_F(Tracks, CallsAreLoggedAndUnknownNamesIgnoredWithOneWarning) {
    // Forgets which once-only warnings were already given, so an earlier test cannot swallow the
    // one counted here.
    engine::resetLogOnce();
    auto& log = engine::EventLog::shared();
    log.setCapturing(true);
    log.clearCaptured();
    state.setAnimation(0, "walk", true);
    EXPECT_EQ(state.setAnimation(0, "dance", true), nullptr);
    EXPECT_EQ(state.addAnimation(0, "dance", false, 0), nullptr);
    EXPECT_EQ(state.addAnimation(-1, "walk", false, 0), nullptr);
    EXPECT_EQ(currentName(), "walk");
    EXPECT_EQ(state.follower(0), nullptr);
    const auto lines = log.captured();
    log.setCapturing(false);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_NE(
        lines[0].find(
            R"("ev":"anim","op":"set","track":0,"name":"walk","loop":true,"node":"timed.json")"),
        std::string::npos)
        << lines[0];
    int warnings = 0, adds = 0;
    for (const std::string& line : lines) {
        warnings += line.find(R"("ev":"log")") != std::string::npos &&
                    line.find("dance") != std::string::npos;
        // Refused calls are logged too: the two adds are the unknown "dance" and the one on track
        // -1.
        adds += line.find(R"("op":"add")") != std::string::npos &&
                line.find(R"("delay":0)") != std::string::npos;
    }
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(adds, 2);
}

} // namespace
