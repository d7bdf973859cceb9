// Random play for finding crashes: a seeded stream of taps, drags, holds, several fingers at
// once, the back key, trips to the background and waits, aimed at the pictures the running
// screen shows. It is steered so that a long enough run reaches every screen: a screen it has
// been stuck on for a while is left for one not reached yet, the way its station would open
// it, and the parental check is now and then answered right so the parents' page opens too.
#pragma once

#include "ScriptPlayer.h"

#include <engine/Application.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace runner {

/// What a monkey run did.
struct MonkeyReport {
    long long touchPhases = 0;
    /// Frames the run planned, and the frames the application really played.
    long long plannedFrames = 0;
    long long playedFrames = 0;
    /// Every screen (scene class, or overlay of the title) seen running.
    std::set<std::string> reached;
};

/// Every screen a long enough run must reach: the title with its check and parents' page,
/// the world map, the three letter pickers and the ten games.
std::vector<std::string> monkeyScreens();

/// Plays random input until `touchPhases` touch phases have been sent, each gesture drawn
/// from a generator seeded with `seed` (the game's own random engine is seeded as usual).
MonkeyReport playMonkey(engine::Application& app, FramePump& pump, long long touchPhases,
                        std::uint32_t seed);

/// The report as the runner prints it; names the screens not reached.
std::string describeMonkeyRun(const MonkeyReport& report);

/// True when the run played what it planned and reached every screen.
bool monkeyRunPassed(const MonkeyReport& report);

} // namespace runner
