/*
 * Runs small physics worlds for a fixed number of steps, 60 to a simulated second, and compares
 * the outcome with hand-worked figures in points. Most bodies come from one helper that builds a
 * circle and adds it to a world; the test keeps the shared pointer and reads position, velocity
 * and mass back through it. Contact and move listeners feed counters and lists in the test, which
 * are checked once the stepping is over. Worlds are local to their tests, so no state passes
 * between them.
 */
#include "engine/Physics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::PhysicsBody;
using engine::PhysicsMaterial;
using engine::PhysicsWorld;
using engine::Vec2;

// Density, restitution, friction. Full restitution and no friction mean a collision takes no speed
// away, which the energy and bounce checks rely on.
constexpr PhysicsMaterial kBouncy{1.0f, 1.0f, 0.0f};

// Position and velocity are set before the body joins the world. The caller shares ownership, so
// it can still inspect the body after the world has let it go.
std::shared_ptr<PhysicsBody> ball(PhysicsWorld& world, Vec2 position, Vec2 velocity,
                                  float radius = 20, float density = kBouncy.density) {
    auto body = PhysicsBody::circle(radius, {density, kBouncy.restitution, kBouncy.friction});
    body->setPosition(position);
    body->setVelocity(velocity);
    world.add(body);
    return body;
}

// Counts linear motion only, which is enough here because frictionless contacts put no spin on
// circles. The squares are taken in double to keep float rounding out of the ratio tested later.
double kineticEnergy(const PhysicsWorld& world) {
    double energy = 0;
    for (const auto& body : world.bodies()) {
        const Vec2 v = body->velocity();
        energy += 0.5 * body->mass() * (double(v.x) * v.x + double(v.y) * v.y);
    }
    return energy;
}

TEST(Physics, BouncingBallsInAnEdgeBoxKeepTheirEnergy) {
    // Weightless balls (density 0) must bounce like any others, not sail through the walls.
    for (const float density : {1.0f, 0.0f}) {
        SCOPED_TRACE(density);
        PhysicsWorld world({0, 0});
        auto box = PhysicsBody::edgeBox({800, 600}, kBouncy, 2);
        // Centred here, the 800 × 600 box spans 0 to 800 and 0 to 600, the limits the escape check
        // uses.
        box->setPosition({400, 300});
        world.add(box);
        for (int i = 0; i < 10; ++i) {
            const float angle = 0.7f * i + 0.3f;
            // Two rows of five, 120 points apart across and 200 up, so balls of radius 20 start
            // clear of each other: i = 7 lands in column 2 of the second row, at (360, 400).
            // Speeds run from 250 to 430.
            ball(world, {120.0f + 60 * (i % 5) * 2, 200.0f + 200 * (i / 5)},
                 {std::cos(angle) * (250.0f + 20 * i), std::sin(angle) * (250.0f + 20 * i)}, 20,
                 density);
        }
        const double before = kineticEnergy(world);
        // Guards the divisions below, and fails if weightless balls report no mass.
        ASSERT_GT(before, 0);
        for (int step = 0; step < 60 * 60; ++step)
            world.step();
        EXPECT_GE(kineticEnergy(world) / before, 0.99);
        EXPECT_LE(kineticEnergy(world) / before, 1.01);
        for (const auto& body : world.bodies()) {
            const Vec2 p = body->position();
            EXPECT_TRUE(p.x > 0 && p.x < 800 && p.y > 0 && p.y < 600) << p.x << "," << p.y;
        }
    }

    // Slower than Box2D's default restitution threshold (1 m/s): it must still bounce.
    PhysicsWorld slowWorld({0, 0});
    auto walls = PhysicsBody::edgeBox({200, 200}, kBouncy, 1);
    walls->setPosition({100, 100});
    slowWorld.add(walls);
    auto slow = ball(slowWorld, {100, 100}, {15, 0}, 10);
    // The ball has about 90 points to go at 15 a second, so it turns near 6 s and is still heading
    // left at 10 s, well short of the other wall.
    for (int step = 0; step < 60 * 10; ++step)
        slowWorld.step();
    EXPECT_NEAR(std::fabs(slow->velocity().x), 15, 0.1);
    EXPECT_LT(slow->velocity().x, 0); // off the right wall after 5.9 s
}

TEST(Physics, CollisionAndContactTestMasks) {
    constexpr std::uint32_t kAll = engine::kAllPhysicsBits;
    struct Side {
        std::uint32_t category, collision, contactTest;
    };
    // Bodies collide only if each one's collision mask holds the other's category; callbacks
    // follow the same two-way rule with the contact test masks. In the third row b's mask 2 misses
    // a's category 1, so a's full mask does not help. The listener's answer can refuse a collision
    // but cannot create one.
    struct Case {
        const char* what;
        Side a, b;
        bool answer;
        bool bounce;
        int callbacks;
    };
    const Case cases[] = {
        {"defaults collide quietly", {kAll, kAll, 0}, {kAll, kAll, 0}, true, true, 0},
        {"one collision mask empty", {kAll, 0, 0}, {kAll, kAll, 0}, true, false, 0},
        {"b's collision mask misses a's category", {1, kAll, 0}, {2, 2, 0}, true, false, 0},
        {"only a asks for the callback", {kAll, kAll, kAll}, {kAll, kAll, 0}, true, true, 0},
        {"both ask, kept", {kAll, kAll, kAll}, {kAll, kAll, kAll}, true, true, 1},
        {"both ask, refused", {kAll, kAll, kAll}, {kAll, kAll, kAll}, false, false, 1},
        {"callback without collision", {kAll, 0, kAll}, {kAll, kAll, kAll}, true, false, 1},
        {"tests meet the other's category", {1, kAll, 2}, {2, kAll, 1}, true, true, 1},
        {"b's test misses a's category", {1, kAll, 2}, {2, kAll, 2}, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsWorld world({0, 0});
        // The gap is 100 less two radii of 20, closed at 600 points a second, so they meet after
        // 0.1 s. One second in, a is either far left of its start or near x = 400, which makes the
        // 200 mark a clear divide.
        auto a = ball(world, {100, 100}, {300, 0});
        auto b = ball(world, {200, 100}, {-300, 0});
        // The masks change after both balls have joined the world, so the setters must also work
        // on bodies already in it.
        for (const auto& [body, side] : {std::pair{a, c.a}, std::pair{b, c.b}}) {
            body->setCategoryBitmask(side.category);
            body->setCollisionBitmask(side.collision);
            body->setContactTestBitmask(side.contactTest);
        }
        int callbacks = 0;
        world.setContactListener([&](PhysicsBody& first, PhysicsBody& second) {
            EXPECT_NE(&first, &second);
            ++callbacks;
            return c.answer;
        });
        for (int step = 0; step < 60; ++step)
            world.step();
        // Equal masses at full restitution swap velocities, so a bounce shows as a moving left.
        EXPECT_EQ(a->velocity().x < 0, c.bounce);
        EXPECT_EQ(a->position().x > 200, !c.bounce);
        EXPECT_EQ(callbacks, c.callbacks);
    }
}

TEST(Physics, PointsSecondsAndMass) {
    PhysicsWorld world({0, -980});
    auto falling = ball(world, {100, 1000}, {0, 0}, 10);
    auto pushed = PhysicsBody::circle(10, {2.0f, 0, 0});
    world.add(pushed);
    pushed->setPosition({500, 1000});
    auto still = ball(world, {300, 1000}, {0, 0}, 10);
    still->setDynamic(false);

    EXPECT_NEAR(pushed->mass(), 2.0f * 3.14159265f * 100, 1.0f);
    // An impulse of 100 times the mass adds 100 points a second, which carries the body from x =
    // 500 to 600 in the 60 steps below.
    pushed->applyImpulse(Vec2{100, 0} * pushed->mass());
    EXPECT_NEAR(pushed->velocity().x, 100, 0.1);

    for (int step = 0; step < 60; ++step)
        world.step();
    EXPECT_NEAR(falling->velocity().y, -980, 1);
    // Velocity is updated before position, so step n falls n × 980 / 3600 points. Over 60 steps
    // that sums to about 498, against 490 for continuous motion.
    EXPECT_NEAR(falling->position().y, 1000 - 0.5 * 980 * 61.0 / 60.0, 5); // semi-implicit Euler
    EXPECT_NEAR(pushed->position().x, 600, 0.5);
    EXPECT_EQ(still->position(), (Vec2{300, 1000}));
    EXPECT_EQ(still->mass(), 0);

    // A weightless disc weighs the same before and after it joins a world, and an impulse
    // moves it by the same amount either way.
    PhysicsWorld flat({0, 0});
    for (const bool joinedFirst : {false, true}) {
        SCOPED_TRACE(joinedFirst);
        auto weightless = PhysicsBody::circle(10, {0, 1, 0});
        if (joinedFirst)
            flat.add(weightless);
        // Mass is density times area in square points, so this is what one square metre weighs at
        // density 1. Dividing the impulse by it leaves a change of (10, 20).
        const float unit = PhysicsWorld::kPointsPerMetre * PhysicsWorld::kPointsPerMetre;
        EXPECT_EQ(weightless->mass(), unit);
        weightless->setVelocity({100, 200});
        weightless->applyImpulse({unit * 10, unit * 20});
        // On the second pass the disc is already in this world, so adding it again must leave its
        // mass and velocity alone.
        flat.add(weightless);
        EXPECT_EQ(weightless->mass(), unit);
        EXPECT_NEAR(weightless->velocity().x, 110, 0.01);
        EXPECT_NEAR(weightless->velocity().y, 220, 0.01);
    }
}

TEST(Physics, CallbacksMayTakeBodiesOutMidStepAndOwnersFollow) {
    PhysicsWorld world({0, 0});
    auto runner = ball(world, {100, 100}, {300, 0});
    auto coin = ball(world, {200, 100}, {0, 0});
    runner->setContactTestBitmask(engine::kAllPhysicsBits);
    coin->setContactTestBitmask(engine::kAllPhysicsBits);
    coin->setTag(7);
    world.setContactListener([&](PhysicsBody& a, PhysicsBody& b) {
        // The order of the two arguments is not relied on; the tag tells which one is the coin.
        PhysicsBody& collected = a.tag() == 7 ? a : b;
        collected.removeFromWorld();
        // Accepts the collision although the coin has just left, yet the runner must pass on
        // undeflected.
        return true;
    });
    std::vector<Vec2> followed;
    runner->setMoveListener([&](Vec2 position, float) { followed.push_back(position); });

    for (int step = 0; step < 60; ++step)
        world.step();
    EXPECT_EQ(coin->world(), nullptr);
    ASSERT_EQ(world.bodies().size(), 1u);
    EXPECT_GT(runner->position().x, 300); // collected, not bounced off
    ASSERT_EQ(followed.size(), 60u);
    EXPECT_EQ(followed.back(), runner->position());

    // A body outlives its world with its last state.
    const Vec2 last = runner->position();
    {
        PhysicsWorld gone({0, 0});
        // Joining a second world takes the runner out of the first. The inner scope then destroys
        // that second world while the test still holds the body.
        gone.add(runner);
        EXPECT_EQ(world.bodies().size(), 0u);
    }
    EXPECT_EQ(runner->world(), nullptr);
    EXPECT_EQ(runner->position(), last);
}

} // namespace
