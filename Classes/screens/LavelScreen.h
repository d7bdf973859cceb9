// The world map: a small round planet seen from the side with ten game stations on its rim,
// a train with three animal passengers waiting at the bottom of the screen and the guide
// beside it. Holding an arrow turns the planet under the train; tapping a station opens its
// game. A loading bar covers the first 4 s while the world is built.
#pragma once

#include "kit/ScreenPlumbing.h"
#include "screens/WorldMapLayout.h"

#include "engine/ParticleEffect.h"

#include "engine/ProgressBar.h"
#include "engine/Scene.h"
#include "engine/SkeletonNode.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

#include <memory>
#include <string>
#include <vector>

class LavelScreen final : public engine::Layer {
public:
    /// A scene holding a new world map; it starts with its loading bar.
    static engine::ScenePtr createScene() { return sceneHolding(create()); }
    /// The screen, loading (see init()).
    static std::shared_ptr<LavelScreen> create();

    std::string className() const override { return "LavelScreen"; }

    /// Builds the world, 4 s after the screen was made.
    void StartLoading();
    /// Starts the idle loops of the stations, houses and passengers, 1 s after the world.
    void StartAnimation();
    /// Every frame: the fountain is heard only while in view; a launched rocket returns to
    /// its pad once out of view.
    void RandomAnimation();
    /// Leaves for the selected station's game, 0.7 s after a tap on the world.
    void OpenScreen();
    /// Back to the title screen after a 3 s hold on the title button.
    void OpenMoreApp();
    /// The rocket's take-off sound, 0.5 s after a launch.
    void RocketSound();

    /// Leaving the world map mid-ride ends the ride's looping sound.
    void onExit() override;

private:
    void init();
    void buildSkyAndDiscs();
    void buildClouds();
    void buildWorldObjects();
    void buildTrain();
    void buildGuideAndGreeting();
    void buildControls();

    bool touchBegan(const engine::Touch& touch);
    void touchMoved(const engine::Touch& touch);
    void touchEnded(const engine::Touch& touch);
    void touchCancelled(const engine::Touch& touch);

    bool tapPassenger(engine::Vec2 trainPoint);
    bool pressTitleButton();
    void tapWorld(const engine::Touch& touch, engine::Vec2 worldPoint);
    void tapAnimatedObject(int h);
    void tapStillObject(int h);
    /// Opens the selected station's game 0.7 s from now; while one is pending, a tap adds none.
    void scheduleOpenScreen();
    /// The scenery of what the selected station opens: its game, or the game's letter picker.
    std::vector<std::string> openingScenery() const;
    void tapFountain();
    void launchRocket();
    void switchDayAndNight();

    void startRide(bool forward);
    void stopRide();
    void stopTrainSound();
    void bounce(engine::Node& object);
    bool inView(const engine::Node& object) const;
    engine::Vec2 design(float x, float y) const { return {x * scaleFactor.x, y * scaleFactor.y}; }

    engine::Size winSize;
    engine::Vec2 scaleFactor; // window width / 1024, window height / 768

    std::shared_ptr<engine::Layer> loadingLayer;
    std::shared_ptr<engine::ProgressBar> loadingBar;
    std::shared_ptr<engine::Sprite> daySky, nightSky, sun, ground;
    std::shared_ptr<engine::Layer> farDisc, midDisc, worldDisc, cloudRingA, cloudRingB;
    std::shared_ptr<engine::Sprite> worldObjects[kWorldObjectCount + 1]; // 1 … kWorldObjectCount
    std::shared_ptr<engine::Sprite> trainParts[16]; // 0 back, 1-3 passengers, 5-14 wheels
    std::shared_ptr<engine::ParticleEffect> trainSmoke;
    std::shared_ptr<engine::Sprite> trainTrack, rideMarker;
    std::shared_ptr<engine::SkeletonNode> guide;
    std::shared_ptr<engine::Sprite> rideForwardButton, rideBackButton, titleButton, holdPicture;
    std::shared_ptr<engine::ParticleEffect> fountains[3];

    bool ready = false; // the world is complete; touches are ignored until then
    engine::Vec2 touchPoint, touchStart;
    bool riding = false;
    bool trainSoundOn = false;
    unsigned trainSoundId = 0;
    int selectedObject = 0;
    int fountainState = 0; // 0 no jets … 3 all three
    bool rocketBusy = false;
};
