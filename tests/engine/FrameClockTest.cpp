// The window's frame clock: game time keeps to the wall clock however slowly frames come, a
// stall costs at most a few ticks, and a script that wants fewer ticks gets them later.
#include "engine/FrameClock.h"

#include <gtest/gtest.h>

using engine::FrameClock;

namespace {

constexpr double kTick = 1.0 / 60.0;

// `frames` frames drawn every `frameSeconds` from 0: the ticks they run in all.
int ticksOver(double frameSeconds, int frames) {
    FrameClock clock(0);
    int ticks = 0;
    for (int i = 0; i < frames; ++i)
        ticks += clock.take(i * frameSeconds);
    return ticks;
}

} // namespace

TEST(FrameClock, GameTimeFollowsTheWallClockAtAnyFrameRate) {
    for (const double frameMs : {16.667, 10.0, 23.0, 40.0, 60.0}) {
        SCOPED_TRACE(frameMs);
        const int frames = static_cast<int>(11000 / frameMs) + 1; // 11 s of frames
        EXPECT_NEAR(ticksOver(frameMs / 1000, frames) * kTick, (frames - 1) * frameMs / 1000,
                    1.5 * kTick);
    }
    // Past four ticks a frame the rest is dropped: after the first, 100 ms frames run 4 each.
    EXPECT_EQ(ticksOver(0.1, 10), 1 + 9 * 4);
}

TEST(FrameClock, EarlyFramesWaitAndAStallIsNotReplayed) {
    FrameClock clock(10);
    EXPECT_EQ(clock.take(10), 1);
    EXPECT_EQ(clock.take(10 + kTick / 2), 0) << "the next tick is not due yet";
    EXPECT_NEAR(clock.nextDueSeconds(), 10 + kTick, 1e-9);
    EXPECT_EQ(clock.take(12), FrameClock::kMostTicksPerFrame) << "two seconds away";
    EXPECT_EQ(clock.take(12 + kTick), 1) << "then on time again, no burst";
}

TEST(FrameClock, AFrameThatWantsFewerTicksLeavesTheRestForTheNext) {
    FrameClock clock(0);
    EXPECT_EQ(clock.take(3 * kTick, 1), 1);
    EXPECT_EQ(clock.take(3 * kTick), 3);
    EXPECT_EQ(clock.take(3 * kTick), 0);
}
