// One frame of a busy effect: a thousand live particles in gravity mode with every
// acceleration in play, kept topped up, then turned into quads for drawing.
#include "engine/ParticleSystem.h"
#include "engine/Random.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::shared_ptr<engine::ParticleData> thousandParticles() {
    auto data = std::make_shared<engine::ParticleData>();
    data->maxParticles = 1000;
    data->durationSeconds = -1;
    data->lifeSeconds = {2.0f, 0.5f};
    data->angleDegrees = {90, 30};
    data->speed = {120, 40};
    data->gravity = {0, -60};
    data->radialAcceleration = {20, 10};
    data->tangentialAcceleration = {15, 10};
    data->sourcePositionVariance = {30, 10};
    data->startSize = {24, 8};
    data->finishSize = {6, 2};
    data->startColor = {{1, 0.6f, 0.2f, 1}, {0.1f, 0.1f, 0.1f, 0}};
    data->finishColor = {{1, 0.1f, 0, 0}, {}};
    data->rotationEndDegrees = {180, 90};
    data->texture = std::make_shared<engine::Image>();
    return data;
}

void warmUp(engine::ParticleSystem& system) {
    // Long enough for the pool to fill and births to balance deaths.
    for (int frame = 0; frame < 300; ++frame)
        system.update(1.0f / 60.0f, {512, 384});
}

void BM_ParticleUpdate1000(benchmark::State& state) {
    engine::seedRandom(7);
    engine::ParticleSystem system(thousandParticles());
    warmUp(system);
    for (auto _ : state) {
        system.update(1.0f / 60.0f, {512, 384});
        benchmark::DoNotOptimize(system.particles().data());
    }
    state.counters["live"] = static_cast<double>(system.particles().size());
}
BENCHMARK(BM_ParticleUpdate1000);

void BM_ParticleUpdateAndQuads1000(benchmark::State& state) {
    engine::seedRandom(7);
    engine::ParticleSystem system(thousandParticles());
    warmUp(system);
    const engine::Affine toScreen{1.5f, 0, 0, 1.5f, 10, 20};
    for (auto _ : state) {
        system.update(1.0f / 60.0f, {512, 384});
        system.buildQuads(toScreen);
        benchmark::DoNotOptimize(system.vertices().data());
    }
    state.counters["live"] = static_cast<double>(system.particles().size());
}
BENCHMARK(BM_ParticleUpdateAndQuads1000);

} // namespace
