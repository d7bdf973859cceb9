// The car ride: Ilvora drives down a road toward the child while the 26 letters come down it
// one after the other, A first, and the child drags the car left or right to catch them. A
// caught letter flies into its slot on the bar at the bottom and is named; one that passes is
// missed. After the last letter a finish board shows the letters caught, and a back button
// returns to the world map. There is no score beyond that, and no way to lose.
#pragma once

#include "kit/CloseClass.h"
#include "kit/EndPanel.h"
#include "kit/GameScreen.h"

#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

#include <array>
#include <memory>
#include <string>

class CarRide final : public GameScreen {
public:
    static constexpr int kLetterCount = 26;

    /// A scene holding a newly built car ride.
    static engine::ScenePtr createScene();
    static std::shared_ptr<CarRide> create();

    std::string className() const override { return "CarRide"; }

    /// Catching and missing, for each letter on the road, catch first.
    void update(float dtSeconds) override;
    /// Stops the engine sounds for good: the pending start, loop and stop timers go, and
    /// every effect is silenced. The leave overlay calls it on the way out.
    void CarSoundStopAll();

    /// The ride begins: approaching trees, the blinking foreground, the bobbing car.
    void CarMove();
    /// Releases the next letter down the road (every 5.5 s); scrolls the bar as it fills.
    void MoveAlphabets();
    /// Bar slot `n` shows its filled picture.
    void ChangeLetter(int n);
    /// The closing clip, the engine's stop sound and the fireworks, 8.5 s after the last letter.
    void OpenCompleteScreen();
    /// The finish board with the caught letters; the back button comes 6 s later.
    void OpenComplete();
    /// The chime at the end of the finish.
    void timerUpdate();
    void CarSoundStart();
    /// Starts the engine loop and replays it every 4.44 s (the clip's length).
    void CarloopSoundCall();
    void CarSoundLoop();
    void CarSoundStop();

    // What the ride shows, for tests and tools.
    int lettersReleased() const { return letterCounter; }
    /// Road letter `n`, 1 … 26; null before it is released.
    engine::Sprite* roadLetter(int n) const { return roadLetters.at(n).get(); }
    bool isCaught(int n) const { return caught.at(n); }
    engine::Sprite& barSlot(int n) const { return *barSlots.at(n); }
    engine::Sprite& finishLetter(int n) const { return *finishLetters.at(n); }
    engine::Sprite& car() const { return *carRoot; }
    EndPanel& endScreen() const { return *endPanel; }
    engine::Sprite& backButton() const { return endPanel->button(); }

private:
    void init();
    void buildScenery();
    void buildCar();
    void buildLetterBar();
    void buildRoadsideTrees();

    bool touchBegan(const engine::Touch& touch);
    void touchMoved(const engine::Touch& touch);
    void touchEnded(const engine::Touch& touch);

    void catchLetter(int n);

    int introIndex = 0;
    int letterCounter = 0;
    std::array<std::shared_ptr<engine::Sprite>, kLetterCount + 1> roadLetters, barSlots,
        finishLetters;
    std::array<bool, kLetterCount + 1> caught{};
    std::shared_ptr<engine::Sprite> foreground, carRoot, rider;
    engine::Vec2 touchPoint;
    std::shared_ptr<EndPanel> endPanel;
};
