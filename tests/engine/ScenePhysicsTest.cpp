// A scene's physics world: stepped with the ticks, nodes following their bodies, shapes
// fitted to the node, and bodies leaving with their nodes.
#include "EngineFixture.h"

#include "engine/ScenePhysics.h"

#include <algorithm>
#include <memory>

using namespace engine;
using enginetest::RunningScene;

namespace {

bool inWorld(PhysicsWorld& world, const std::shared_ptr<PhysicsBody>& body) {
    const auto& bodies = world.bodies();
    return std::find(bodies.begin(), bodies.end(), body) != bodies.end();
}

// A 40 × 40 node centred on its position, like a picture.
NodePtr ballNode(Vec2 position) {
    auto node = Node::create();
    node->setContentSize({40, 40});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(position);
    return node;
}

} // namespace

TEST_F(RunningScene, NodesFollowTheirBodiesAfterEveryStepAndTheGameCanMoveThem) {
    EXPECT_EQ(ScenePhysics::of(*scene), nullptr);
    auto physics = ScenePhysics::install(*scene, {0, 0});
    EXPECT_EQ(ScenePhysics::of(*scene), physics.get());

    auto node = ballNode({100, 100});
    layer->addChild(node);
    auto body = PhysicsBody::circle(20, {1, 1, 0});
    body->setVelocity({60, 0});
    physics->attach(node, body);
    EXPECT_EQ(physics->bodyOf(*node), body);

    app.advanceFrames(60);
    EXPECT_NEAR(node->position().x, 160, 0.01);
    EXPECT_EQ(node->position(), body->position());

    // Moved by the game between steps: the body jumps there and carries on.
    node->setPosition({500, 500});
    app.tick();
    EXPECT_NEAR(node->position().x, 501, 0.01);
    EXPECT_NEAR(node->position().y, 500, 0.01);

    // A scene that is not running does not step its world.
    auto waiting = Scene::create();
    auto idle = ScenePhysics::install(*waiting, {0, 0});
    auto still = ballNode({10, 10});
    waiting->addChild(still);
    auto stillBody = PhysicsBody::circle(20);
    stillBody->setVelocity({60, 0});
    idle->attach(still, stillBody);
    app.advanceFrames(10);
    EXPECT_EQ(still->position(), (Vec2{10, 10}));
}

TEST_F(RunningScene, ShapesSitOnTheContentCentreAtTheNodesScale) {
    auto physics = ScenePhysics::install(*scene, {0, -980});
    // Anchored at its bottom centre and drawn at half size: the box spans
    // x 475…525, y 100…200 in the layer.
    auto block = Node::create();
    block->setContentSize({100, 200});
    block->setAnchorPoint({0.5f, 0});
    block->setScale(0.5f);
    block->setPosition({500, 100});
    layer->addChild(block);
    physics->attach(block, PhysicsBody::edgeBox({100, 200}, {0, 0, 0.5f}, 0));

    const PhysicsMaterial dull{1, 0, 0.5f};
    auto onTop = ballNode({500, 400});
    auto beside = ballNode({540, 400});
    for (const auto& node : {onTop, beside}) {
        layer->addChild(node);
        physics->attach(node, PhysicsBody::circle(10, dull));
    }
    app.advanceSeconds(3);
    EXPECT_NEAR(onTop->position().y, 210, 1);
    EXPECT_LT(beside->position().y, 0); // past the box's edge, falling on
}

TEST_F(RunningScene, BodiesLeaveTheWorldWithTheirNodes) {
    auto physics = ScenePhysics::install(*scene, {0, 0});
    PhysicsWorld& world = physics->world();
    auto removed = ballNode({100, 100});
    auto destroyed = ballNode({200, 100});
    auto later = ballNode({300, 100}); // tied before it joins the scene
    layer->addChild(removed);
    layer->addChild(destroyed);
    auto removedBody = PhysicsBody::circle(20);
    auto destroyedBody = PhysicsBody::circle(20);
    auto laterBody = PhysicsBody::circle(20);
    physics->attach(removed, removedBody);
    physics->attach(destroyed, destroyedBody);
    physics->attach(later, laterBody);

    removed->removeFromParent();
    destroyed->removeFromParent();
    destroyed.reset();
    app.tick();
    EXPECT_FALSE(inWorld(world, removedBody));
    EXPECT_FALSE(inWorld(world, destroyedBody));
    EXPECT_EQ(physics->bodyOf(*removed), nullptr);
    ASSERT_TRUE(inWorld(world, laterBody));

    laterBody->setVelocity({0, 60});
    layer->addChild(later);
    app.advanceFrames(60);
    EXPECT_NEAR(later->position().y, 160, 0.01);

    // A second body replaces the first; a body moved to another node leaves the first.
    auto replacement = PhysicsBody::circle(5);
    physics->attach(later, replacement);
    EXPECT_FALSE(inWorld(world, laterBody));
    auto other = ballNode({50, 50});
    layer->addChild(other);
    physics->attach(other, replacement);
    EXPECT_EQ(physics->bodyOf(*later), nullptr);
    EXPECT_EQ(physics->bodyOf(*other), replacement);
    EXPECT_EQ(world.bodies().size(), 1u);
}
