// What the two balloon games' tests share: the game started over the built asset kit (in its
// wide layout, as start-up leaves it), and the part of the event log a seed must replay.
#pragma once

#include "KitScreens.h"

#include "games/balloons/Balloon.h"

#include "engine/EventLog.h"
#include "engine/Log.h"
#include "engine/Random.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace gametest {

struct BalloonGames : KitScreens {
    /// The screen `create` makes, on `seed`; the capture starts with it.
    template <class Screen> Screen& openOnSeed(engine::ScenePtr (*create)(), unsigned seed) {
        engine::seedRandom(seed);
        open(create);
        return dynamic_cast<Screen&>(screen());
    }

    static size_t bursts() {
        size_t count = 0;
        for (int n = 1; n <= 3; ++n)
            count += plays(engine::format("Ballonblast (%d).mp3", n));
        return count;
    }
    /// Where the end panel's next button is on screen, once the panel is in: the game
    /// layer's point (960 + 2 × I5Width, 73) through its 0.85 squeeze about the centre.
    static engine::Vec2 nextPlace() { return {(960 + 88 - 512) * 0.85f + 512, 73}; }

    /// What a replay must repeat: the scenes, music and clips, at their frames counted from
    /// the first event (effect ids go on counting across runs, so they are left out).
    static std::vector<std::string> replayLog() {
        std::vector<Event> all = captured();
        const double start = all.empty() ? -1 : all.front().t;
        std::vector<std::string> lines;
        for (Event& e : all) {
            if (e.kind != "scene" && e.kind != "music" && !(e.kind == "effect" && e.op == "play"))
                continue;
            e.fields.erase("t");
            e.fields.erase("id");
            lines.push_back(std::to_string(std::lround((e.t - start) * 60)) + e.fields.dump());
        }
        return lines;
    }
};

} // namespace gametest
