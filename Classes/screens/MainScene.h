// The title screen: the spoken title with the talking guide, the pulsing title and play
// button, and two corner buttons for grown-ups: the parental check (and behind it the
// parents' page) and the list of more apps, which opens only after a 3 s hold.
#pragma once

#include "kit/ScreenPlumbing.h"

#include "engine/Scene.h"
#include "engine/SkeletonNode.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

#include <memory>

class MainScene final : public engine::Layer {
public:
    /// A scene holding a newly built title screen.
    static engine::ScenePtr createScene() { return sceneHolding(create()); }
    /// Builds the screen (see init()).
    static std::shared_ptr<MainScene> create();

    std::string className() const override { return "MainScene"; }

    /// Opens the parents' page (0.5 s after the parental check was passed).
    void PopUpSoundCall();
    /// Opens the host's list of more apps (3 s after the more button went down).
    void OpenMoreApp();

    /// Sees a passed parental check and opens the parents' page half a second later.
    void update(float dtSeconds) override;

private:
    void init();
    void buildGuide();
    void sayTitle();
    bool touchBegan(const engine::Touch& touch);
    void touchEnded(const engine::Touch& touch);

    engine::Size winSize;
    engine::Vec2 scaleFactor; // window width / 1024, window height / 768

    std::shared_ptr<engine::Sprite> background_, title_, playButton_, parentsButton_, moreButton_,
        holdPicture_;
    std::shared_ptr<engine::SkeletonNode> guide;
    /// The check was passed and the parents' page is due: the parents button waits for it.
    bool pageOpening_ = false;
};
