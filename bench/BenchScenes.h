// Screens of the game as the frame benchmarks draw them, reached by playing.
#pragma once

#include "BenchGame.h"
#include "SdlRenderer.h"

#include "games/tracing/AbcWriteCapital.h"
#include "screens/LavelScreen.h"
#include "state/GameState.h"

#include <SDL.h>

namespace benchgame {

// The world map standing, its discs still.
inline void standOnTheWorld(Game& game) {
    game.open(LavelScreen::createScene());
    game.app.advanceSeconds(5);
}

// The world map 2 s into a ride to the right.
inline void rideTheWorld(Game& game) {
    standOnTheWorld(game);
    game.app.injectTouch(engine::TouchPhase::Began, {976, 384});
    game.app.advanceSeconds(2);
}

// Tracing capital A with its left leg written.
inline void traceCapitalA(Game& game) {
    whichCapitalLetter = 1;
    game.open(AbcWriteCapital::createScene());
    game.app.advanceSeconds(2);
    const engine::Vec2 from{494, 583}, to{375.5f, 177};
    game.app.injectTouch(engine::TouchPhase::Began, from);
    for (int step = 1; step <= 90; ++step) {
        const float k = step / 90.0f;
        game.app.injectTouch(engine::TouchPhase::Moved,
                             {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
        game.app.tick();
    }
    game.app.injectTouch(engine::TouchPhase::Ended, to);
    game.app.advanceSeconds(0.5);
}

// An OpenGL renderer on a hidden window of its own (a window holds one renderer), or null
// without a display (Xvfb gives Mesa's llvmpipe).
inline SDL_Renderer* hiddenGlRenderer(int width, int height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return nullptr;
    SDL_Window* window =
        engine::openRendererWindow("bench", 0, 0, width, height, SDL_WINDOW_HIDDEN);
    return window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
}

} // namespace benchgame
