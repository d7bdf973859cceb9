/*
 * Opens a game's screen with its scale and looping music, and lets the introduction through once.
 */
#include "kit/GameScreen.h"

#include "kit/SceneHelpers.h"
#include "state/GameState.h"

#include "engine/Audio.h"
#include "engine/Director.h"

void GameScreen::openScreen(const char* music) {
    winSize = engine::Director::shared().designSize();
    scaleFactor = scaleFactorOf(winSize);
    if (music) {
        engine::Audio::shared().stopMusic();
        engine::Audio::shared().playMusic(music, true);
    }
}

bool GameScreen::introduceOnce() {
    if (OneTimeSoundCall)
        return false;
    // Stays set across boards until a way out clears it.
    OneTimeSoundCall = true;
    return true;
}
