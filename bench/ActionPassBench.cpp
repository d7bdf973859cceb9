// The scheduler's action pass under a busy screen: 10,000 running actions of the kinds the
// screens use (sequences of moves and waits, plain moves, repeats of scale and turn steps),
// reported as nanoseconds per action per tick. Goal: at most 50 ns.
#include "engine/Actions.h"
#include "engine/Application.h"
#include "engine/Scheduler.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace engine;

constexpr int kActions = 10000;
constexpr float kFrame = 1.0f / 60.0f;

ActionPtr mixedAction(int i) {
    switch (i % 4) {
    case 0:
        return RepeatForever::create(
            Sequence::create({MoveBy::create(0.5f, {20, 0}), Delay::create(0.25f),
                              MoveBy::create(0.5f, {-20, 0}), CallFunction::create([] {})}));
    case 1:
        return MoveBy::create(1e6f, {1000, 500}); // outlasts any run of the benchmark
    case 2:
        return RepeatForever::create(Repeat::create(
            Sequence::create({ScaleTo::create(0.3f, 1.2f), ScaleTo::create(0.3f, 1.0f)}), 3));
    default:
        return RepeatForever::create(
            Spawn::create({RotateBy::create(1, 90), FadeTo::create(0.5f, 128),
                           Ease::create(JumpBy::create(1, {5, 0}, 10, 2), EaseCurve::BackOut)}));
    }
}

void BM_ActionPass(benchmark::State& state) {
    Application app;
    auto scene = Scene::create();
    auto layer = Layer::create();
    scene->addChild(layer);
    for (int i = 0; i < kActions; ++i) {
        auto node = Node::create();
        node->setPosition({float(i % 1024), float(i % 768)});
        layer->addChild(node);
        node->runAction(mixedAction(i));
    }
    app.runWithScene(scene);
    app.tick(); // enters the scene; every action has had its first step
    Scheduler& scheduler = Scheduler::shared();
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state)
        scheduler.update(kFrame);
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - begin;
    if (scheduler.runningActionCount() != kActions)
        state.SkipWithError("actions finished during the run");
    state.counters["ns_per_action"] = spent.count() / (double(state.iterations()) * kActions);
}

} // namespace

BENCHMARK(BM_ActionPass)->Unit(benchmark::kMicrosecond);
