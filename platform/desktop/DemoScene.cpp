// The engine demo; see DemoScene.h.
#include "DemoScene.h"

#include <engine/Actions.h>
#include <engine/Audio.h>
#include <engine/Director.h>
#include <engine/Label.h>
#include <engine/Log.h>
#include <engine/ProgressBar.h>
#include <engine/Sprite.h>

namespace runner {
namespace {

using namespace engine;

/// A picture placed on `parent` at (x, y) and z-order `z`.
SpritePtr addPicture(Node& parent, const std::string& file, float x, float y, int z) {
    // The parent holds the sprite once it is added; the returned pointer lets the caller start
    // actions on it or refer to it later.
    auto sprite = Sprite::create(file);
    sprite->setPosition(x, y);
    parent.addChild(sprite, z);
    return sprite;
}

class DemoNightLayer : public Layer {
public:
    std::string className() const override { return "DemoNightLayer"; }

    void onEnter() override {
        Layer::onEnter();
        addPicture(*this, "world_sky_bg_night.png", 512, 384, 0);
        auto moon = addPicture(*this, "world_moon.png", 780, 600, 1);
        // ScaleTo goes to an absolute scale, so the two-second loop ends at 1.0, where it began,
        // and repeats without a jump or drift.
        moon->runAction(RepeatForever::create(
            Sequence::create({ScaleTo::create(1.0f, 1.2f), ScaleTo::create(1.0f, 1.0f)})));
    }
};

class DemoLayer : public Layer {
public:
    std::string className() const override { return "DemoLayer"; }

    // The pictures are built here, on entering, and each one starts its own endless action. The
    // bar and the change of scene run once, on one shared timeline: the bar is full at four
    // seconds and the second scene is called at five.
    void onEnter() override {
        Layer::onEnter();
        addPicture(*this, "bg_default.png", 512, 384, 0);

        // Turning, pulsing, mirrored and fading pictures.
        auto play = addPicture(*this, "btn_play.png", 200, 560, 1);
        // A full turn every four seconds, 90 degrees a second; 360 brings the picture back to its
        // starting angle, so the repeat shows no seam.
        play->runAction(RepeatForever::create(RotateBy::create(4.0f, 360)));
        // Any tap sounds the play button and makes it hop.
        auto listener = TouchListener::create();
        // The callback outlives this method, so it holds the button weakly: it does not keep the
        // sprite alive, and lock() gives null once the sprite is gone.
        std::weak_ptr<Sprite> weakPlay = play;
        listener->onBegan = [weakPlay](const Touch& touch) {
            log("demo: tap at (%.0f, %.0f)", touch.location.x, touch.location.y);
            Audio::shared().playEffect("btn_play.mp3");
            auto button = weakPlay.lock();
            // The endless turn counts as one running action and a hop makes two. A tap during the
            // half-second hop therefore plays the sound but adds no second jump on top of the
            // first.
            if (button && button->numberOfRunningActions() < 2)
                button->runAction(JumpBy::create(0.5f, {0, 0}, 40, 1));
            return true;
        };
        addTouchListener(listener);
        Audio::shared().playMusic("bg_main.mp3", true);

        auto sun = addPicture(*this, "world_sun.png", 840, 620, 1);
        // The growth overshoots 1.3 a little before settling, because of BackOut; the way back to
        // 1.0 is plain, and the loop closes at the scale it started from.
        sun->runAction(RepeatForever::create(
            Sequence::create({Ease::create(ScaleTo::create(0.8f, 1.3f), EaseCurve::BackOut),
                              ScaleTo::create(0.8f, 1.0f)})));

        for (int i = 0; i < 2; ++i) {
            auto windmill = Sprite::create("world_obj_1_1.png");
            // The pair stands at x 380 and 640. The second is mirrored and turned the opposite
            // way, so flipping and rotation can be compared side by side.
            windmill->setPosition(380.0f + i * 260.0f, 300);
            windmill->setFlippedX(i == 1);
            windmill->setRotation(i == 0 ? -12.0f : 12.0f);
            addChild(windmill, 1);
        }

        auto cloud = Sprite::create("world_cloud_1.png");
        cloud->setPosition(520, 660);
        // Red stays full while green and blue drop to 200 of 255, which tints the cloud pink. The
        // fade below changes opacity and leaves this tint alone.
        cloud->setColor({255, 200, 200});
        addChild(cloud, 1);
        cloud->runAction(RepeatForever::create(
            Sequence::create({FadeTo::create(1.0f, 60), FadeTo::create(1.0f, 255)})));

        auto jumper = addPicture(*this, "btn_home.png", 120, 180, 2);
        // A jump with no displacement lands where it began, so the picture hops 80 units up in
        // place however often it repeats.
        jumper->runAction(RepeatForever::create(JumpBy::create(1.2f, {0, 0}, 80, 1)));

        // Both kinds of label, and a bar filling over four seconds.
        auto title = Label::create("Ilvora ABC engine demo", "ARLRDBD.TTF", 44, {600, 60},
                                   TextAlign::Center, VerticalAlign::Center);
        title->setShrinkToFit(true);
        title->setTextColor({40, 50, 140, 255});
        title->setPosition(512, 730);
        addChild(title, 3);
        auto letters = BitmapLabel::create("ABC abc", "font_1.fnt", TextAlign::Center);
        letters->setPosition(512, 520);
        addChild(letters, 3);
        // The turns add up to zero (8 - 16 + 8), so the text swings between 8 degrees either side
        // and does not creep round over many repeats.
        letters->runAction(RepeatForever::create(Sequence::create(
            {RotateBy::create(0.4f, 8), RotateBy::create(0.8f, -16), RotateBy::create(0.4f, 8)})));

        addPicture(*this, "loading_empty.png", 512, 90, 3);
        // Placed at the same point as the empty bar but one z-order higher, so the filling picture
        // covers the empty one as it grows.
        auto bar = ProgressBar::create("loding_full.png");
        bar->setPosition(512, 90);
        addChild(bar, 4);
        bar->runAction(ProgressTo::create(4.0f, 100));

        // The second scene is built when the delay ends, not up front. The callback captures
        // nothing and reaches the director through its shared instance, so it does not depend on
        // this layer's members.
        runAction(Sequence::create({Delay::create(5.0f), CallFunction::create([] {
                                        auto night = Scene::create();
                                        night->addChild(std::make_shared<DemoNightLayer>());
                                        Director::shared().replaceScene(night, 1.0f);
                                    })}));
    }
};

} // namespace

// The scene returned holds a layer without children; the pictures, music and timers start when the
// scene is run and the layer is entered.
ScenePtr createDemoScene() {
    auto scene = Scene::create();
    scene->addChild(std::make_shared<DemoLayer>());
    return scene;
}

} // namespace runner
