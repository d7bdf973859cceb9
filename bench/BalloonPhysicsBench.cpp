// One physics step of balloon pop: ten weightless, lossless balloons in the walls of the
// screen and round the block by the guide, kicked every 4 s as the game kicks them. Goal: at
// most 0.1 ms a step, a small part of a 1/60 s frame.
#include "engine/Physics.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace engine;

constexpr PhysicsMaterial kWithoutLoss{0, 1, 0};
constexpr int kBalloons = 10;
constexpr int kStepsBetweenKicks = 4 * 60;

void BM_BalloonPopStep(benchmark::State& state) {
    PhysicsWorld world({0, 0});
    auto walls = PhysicsBody::edgeBox({1024, 768}, {}, 3);
    walls->setPosition({512, 384});
    walls->setCollisionBitmask(1);
    walls->setContactTestBitmask(1);
    world.add(walls);
    auto block = PhysicsBody::edgeBox({135, 252}, kWithoutLoss, 1);
    block->setPosition({130, 216});
    block->setCollisionBitmask(1);
    world.add(block);
    std::vector<std::shared_ptr<PhysicsBody>> balloons;
    for (int i = 0; i < kBalloons; ++i) {
        auto balloon = PhysicsBody::circle(55, kWithoutLoss);
        balloon->setPosition({250.0f + 45 * i, 200.0f + 30 * i});
        balloon->setVelocity({100, 200});
        balloon->setCollisionBitmask(2);
        balloon->setContactTestBitmask(1);
        world.add(balloon);
        balloons.push_back(balloon);
    }
    world.setContactListener([](PhysicsBody&, PhysicsBody&) { return true; });

    int steps = 0;
    for (auto _ : state) {
        if (++steps % kStepsBetweenKicks == 0)
            for (const auto& balloon : balloons)
                balloon->setVelocity(balloon->position() * 0.5f);
        world.step();
    }
}
BENCHMARK(BM_BalloonPopStep);

} // namespace
