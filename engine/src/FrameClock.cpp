// The window's frame clock: ticks due by the wall clock, capped per frame.
#include "engine/FrameClock.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Timer jitter of a few microseconds must not cost a tick.
constexpr double kSlackSeconds = 1e-6;

} // namespace

FrameClock::FrameClock(double startSeconds, double tickSeconds)
    : dueSeconds_(startSeconds), tickSeconds_(tickSeconds) {}

int FrameClock::take(double nowSeconds, int wanted) {
    const double late = nowSeconds - dueSeconds_ + kSlackSeconds;
    if (late < 0 || wanted <= 0)
        return 0;
    int ticks = 1 + static_cast<int>(std::floor(late / tickSeconds_));
    if (ticks > kMostTicksPerFrame) {
        // Too far behind: forget the time beyond the cap.
        ticks = kMostTicksPerFrame;
        dueSeconds_ = nowSeconds - (ticks - 1) * tickSeconds_;
    }
    ticks = std::min(ticks, wanted);
    dueSeconds_ += ticks * tickSeconds_;
    return ticks;
}

} // namespace engine
