/*
 * Checks that a toy answers a tap on its picture with its sound and a fresh reaction, and refuses
 * taps beside it or while the last reaction still runs. The fixture puts a 40 by 40 picture on the
 * running layer, and the test moves the app's clock around the reaction's end.
 */
#include "kit/Toy.h"

#include "GameFixture.h"

#include "engine/Actions.h"
#include "engine/Image.h"

namespace {

struct ToyOnBoard : gametest::RunningLayer {
    int reactions = 0;
    std::unique_ptr<Toy> toy;
    void SetUp() override {
        RunningLayer::SetUp();
        engine::PictureCache::shared().insert("toy.png", engine::blankImage(40, 40));
        auto picture = engine::Sprite::create("toy.png");
        picture->setPosition(200, 100);
        layer->addChild(picture);
        toy = std::make_unique<Toy>(picture, "dog.mp3", [this] {
            ++reactions;
            return engine::MoveBy::create(1.0f, {0, 10});
        });
    }
    static size_t barks() { return find("effect", {{"file", "dog.mp3"}}).size(); }
};

TEST_F(ToyOnBoard, ReactsToATapOnItUnlessStillMoving) {
    EXPECT_FALSE(toy->tap({300, 100})) << "beside the toy";
    EXPECT_TRUE(toy->tap({200, 100}));
    EXPECT_EQ(barks(), 1u);
    EXPECT_EQ(reactions, 1);
    app.advanceSeconds(0.5);
    EXPECT_FALSE(toy->tap({200, 105})) << "still moving";
    EXPECT_EQ(barks(), 1u);
    // 0.5 s and 0.6 s together outlast the 1 s move, which has lifted the picture from y 100 to
    // 110.
    app.advanceSeconds(0.6);
    EXPECT_TRUE(toy->tap({200, 110})) << "its reaction is over";
    EXPECT_EQ(barks(), 2u);
    EXPECT_EQ(reactions, 2) << "each tap makes its reaction afresh";
}

} // namespace
