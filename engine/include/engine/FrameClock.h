// How many fixed 1/60 s ticks a window frame runs so that game time keeps to the wall clock:
// as many as real time has passed since the last frame, at most a few, the rest dropped so
// that a long stall (a debugger, a suspended laptop) does not replay in a burst.
#pragma once

namespace engine {

class FrameClock {
public:
    /// Most ticks one frame may run.
    static constexpr int kMostTicksPerFrame = 4;

    /// A clock whose first tick is due at `startSeconds` (any steady clock, in seconds).
    explicit FrameClock(double startSeconds, double tickSeconds = 1.0 / 60.0);

    /// The ticks a frame drawn at `nowSeconds` runs: 0 when the next tick is not due yet,
    /// else the ticks due, at most kMostTicksPerFrame and at most `wanted` (a script that
    /// wants fewer keeps the rest for its next frame).
    int take(double nowSeconds, int wanted = kMostTicksPerFrame);
    /// When the next tick is due, in the clock's seconds.
    double nextDueSeconds() const { return dueSeconds_; }

private:
    double dueSeconds_;
    double tickSeconds_;
};

} // namespace engine
