// What every game's screen starts the same way: it reads the window's size and scale, starts
// its own music, and says its introduction only on the first board since the child came from
// the world map. Each game derives from GameScreen and keeps only what sets it apart.
#pragma once

#include "engine/Scene.h"

class GameScreen : public engine::Layer {
protected:
    /// Reads the window into winSize and scaleFactor and, given `music`, stops whatever plays
    /// and loops it (a game without music of its own keeps its picker's playing).
    void openScreen(const char* music);
    /// True when the introduction is still to be said (OneTimeSoundCall clear), which then
    /// counts as said; false on every later board.
    static bool introduceOnce();

    engine::Size winSize;
    engine::Vec2 scaleFactor; // window width / 1024, window height / 768
};
