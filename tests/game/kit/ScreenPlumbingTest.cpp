/*
 * Puts a small counting layer through the helpers that build a layer, wire its touches, run a
 * named one-shot timer and place a layer in a physics scene. Its create picks one of two private
 * build steps, depending on whether it was given a physics world. The timer and touch tests drive
 * the app, while the physics test inspects a scene of its own.
 */
#include "kit/ScreenPlumbing.h"

#include "GameFixture.h"

namespace {

// A screen as the screens are written: a private build step, touch handlers and a named timer.
class Board final : public engine::Layer {
public:
    static std::shared_ptr<Board> create(engine::ScenePhysics* world = nullptr) {
        return world ? buildLayer(&Board::initWithWorld, *world) : buildLayer(&Board::init);
    }
    // Ping names both the method to call and the timer, which isScheduled later looks up as text.
    void askForPing(float seconds) { SCHEDULE_ONCE(Ping, seconds); }
    void Ping() { ++pings; }

    int pings = 0, began = 0, ended = 0;
    engine::ScenePhysics* builtIn = nullptr;

private:
    void init() { wireTouches(*this, &Board::touchBegan, nullptr, &Board::touchEnded); }
    void initWithWorld(engine::ScenePhysics& world) {
        builtIn = &world;
        init();
    }
    bool touchBegan(const engine::Touch&) { return ++began, true; }
    void touchEnded(const engine::Touch&) { ++ended; }
};

struct Plumbing : gametest::RunningLayer {};

TEST_F(Plumbing, NamedOneShotTimerFiresOnceAndIsNotDoubledWhilePending) {
    auto board = Board::create();
    layer->addChild(board);
    board->askForPing(0.5f);
    board->askForPing(0.1f); // pending: adds nothing
    EXPECT_TRUE(board->isScheduled("Ping"));
    // By 0.3 s the second request's 0.1 s would have run out, so a count of 0 shows that it did
    // not replace the first.
    app.advanceSeconds(0.3);
    EXPECT_EQ(board->pings, 0);
    app.advanceSeconds(0.3);
    EXPECT_EQ(board->pings, 1);
    EXPECT_FALSE(board->isScheduled("Ping"));
}

TEST_F(Plumbing, WiredHandlersSeeTheirPhasesAndLeaveTheOthersAlone) {
    auto board = Board::create();
    layer->addChild(board);
    app.injectTouch(engine::TouchPhase::Began, {100, 100});
    app.injectTouch(engine::TouchPhase::Moved, {120, 100});
    app.injectTouch(engine::TouchPhase::Cancelled, {120, 100});
    // A second finger, id 1, lifts normally while the first was cancelled: two begins but one end,
    // as a cancel must not reach the end handler.
    app.injectTouch(engine::TouchPhase::Began, {100, 100}, 1);
    app.injectTouch(engine::TouchPhase::Ended, {100, 100}, 1);
    app.tick();
    EXPECT_EQ(board->began, 2);
    EXPECT_EQ(board->ended, 1);
}

TEST_F(Plumbing, PhysicsSceneIsBuiltFirstSoTheLayerBuildsItsBodiesInIt) {
    engine::ScenePhysics* world = nullptr;
    std::shared_ptr<Board> board;
    engine::ScenePtr scene = physicsSceneHolding([&](engine::ScenePhysics& w) {
        world = &w;
        board = Board::create(&w);
        return board;
    });
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(engine::ScenePhysics::of(*scene), world);
    EXPECT_EQ(board->builtIn, world);
    EXPECT_EQ(board->parent(), scene.get());
    EXPECT_EQ(world->world().gravity(), (engine::Vec2{0, 0}));
}

} // namespace
