// The effect node in a running scene: ticking with the scene, stop and self-removal, where
// particles are drawn when the node moves, and loading real files.
#include "EngineFixture.h"
#include "TestImages.h"

#include "engine/ParticleEffect.h"
#include "engine/RecordingRenderer.h"

#include <memory>
#include <string>

using namespace engine;
using enginetest::RunningScene;
using enginetest::solidImage;

namespace {

const std::string kSamples = std::string(ILVORA_SAMPLES) + "/particle/";

// No variance and no motion: every particle sits on its birth point, 4 points wide.
std::shared_ptr<ParticleData> stillEffect(int maxParticles, float lifeSeconds,
                                          float durationSeconds) {
    auto data = std::make_shared<ParticleData>();
    data->loaded = true;
    data->maxParticles = maxParticles;
    data->lifeSeconds.base = lifeSeconds;
    data->durationSeconds = durationSeconds;
    data->startSize.base = 4;
    data->finishSize.base = -1;
    data->startColor.base = data->finishColor.base = {1, 1, 1, 1};
    data->texture = solidImage(1, 1);
    return data;
}

// Centres of the drawn quads, in design points.
std::vector<Vec2> drawnCentres(Node& root) {
    RecordingRenderer renderer;
    renderer.beginFrame({});
    root.visit(renderer);
    std::vector<Vec2> centres;
    for (const auto& draw : renderer.draws)
        for (std::size_t i = 0; i + 3 < draw.vertices.size(); i += 4)
            centres.push_back((draw.vertices[i].position + draw.vertices[i + 2].position) * 0.5f);
    return centres;
}

} // namespace

TEST_F(RunningScene, AnEffectAdvancesWithItsSceneAndRemovesItselfOnceStoppedAndEmpty) {
    auto endless = ParticleEffect::createWithData(stillEffect(100, 1, -1));
    auto timed = ParticleEffect::createWithData(stillEffect(100, 1, 0.5f));
    auto kept = ParticleEffect::createWithData(stillEffect(100, 1, 0.5f));
    endless->setAutoRemoveOnFinish(true);
    timed->setAutoRemoveOnFinish(true);
    for (const auto& effect : {endless, timed, kept})
        layer->addChild(effect);

    app.advanceSeconds(0.5);
    EXPECT_NEAR(static_cast<int>(endless->particleCount()), 50, 1); // 100 over a 1 s life
    app.advanceSeconds(2);
    EXPECT_EQ(endless->parent(), layer.get()); // −1 emits until stopped
    EXPECT_NEAR(static_cast<int>(endless->particleCount()), 100, 2);
    EXPECT_EQ(timed->parent(), nullptr);    // its half second, then its particles' lives
    EXPECT_EQ(kept->parent(), layer.get()); // finished, but not asked to go
    EXPECT_EQ(kept->particleCount(), 0u);

    endless->stop();
    app.advanceSeconds(0.9);
    EXPECT_EQ(endless->parent(), layer.get()); // the last particles still live
    EXPECT_GT(endless->particleCount(), 0u);
    app.advanceSeconds(0.2);
    EXPECT_EQ(endless->parent(), nullptr);

    // A node that is not in a running scene waits.
    const std::size_t before = endless->particleCount();
    endless->restart();
    app.advanceSeconds(1);
    EXPECT_EQ(endless->particleCount(), before);
}

TEST_F(RunningScene, FreeParticlesStayBehindAndGroupedOnesTravelWithTheNode) {
    auto holder = addNode({100, 0});
    auto freeData = stillEffect(10, 10, -1);
    freeData->emissionRate = 60; // one a frame
    auto groupedData = std::make_shared<ParticleData>(*freeData);
    groupedData->positionType = ParticlePositionType::Grouped;
    auto free = ParticleEffect::createWithData(freeData);
    auto grouped = ParticleEffect::createWithData(groupedData);
    free->setPosition({10, 20});
    grouped->setPosition({10, 20});
    holder->addChild(free);
    holder->addChild(grouped);

    app.tick();
    holder->setPosition({300, 0}); // the parent moving leaves free particles behind too
    free->setPosition({10, 50});
    grouped->setPosition({10, 50});
    app.tick();
    const std::vector<Vec2> centres = drawnCentres(*scene);
    ASSERT_EQ(centres.size(), 4u);
    EXPECT_EQ(centres[0], (Vec2{110, 20}));
    EXPECT_EQ(centres[1], (Vec2{310, 50}));
    EXPECT_EQ(centres[2], (Vec2{310, 50}));
    EXPECT_EQ(centres[3], (Vec2{310, 50}));

    // Hidden effects draw nothing but keep emitting; opacity and scale reach the quads.
    grouped->setVisible(false);
    free->setOpacity(51);
    free->setScale(2);
    RecordingRenderer renderer;
    renderer.beginFrame({});
    scene->visit(renderer);
    ASSERT_EQ(renderer.draws.size(), 1u);
    const RecordingRenderer::Draw& draw = renderer.draws[0];
    EXPECT_EQ(draw.vertices[0].color.a, 51);
    EXPECT_FLOAT_EQ(draw.vertices[2].position.x - draw.vertices[0].position.x, 8);
    app.tick();
    EXPECT_EQ(grouped->particleCount(), 3u);
}

TEST(ParticleEffect, LoadsRealFilesAndRefusesUnreadableOnes) {
    const auto fire = ParticleEffect::create(kSamples + "fire.plist");
    ASSERT_TRUE(fire);
    EXPECT_TRUE(fire->warnings().empty());
    EXPECT_EQ(fire->fileName(), kSamples + "fire.plist");
    EXPECT_TRUE(fire->isActive());
    for (int frame = 0; frame < 60; ++frame)
        fire->update(1.0f / 60.0f); // as a tool showing the effect alone would
    EXPECT_GT(fire->particleCount(), 100u);
    RecordingRenderer renderer;
    renderer.beginFrame({});
    fire->visit(renderer);
    ASSERT_EQ(renderer.draws.size(), 1u);
    EXPECT_EQ(renderer.draws[0].image, fire->data().texture.get());
    EXPECT_EQ(renderer.draws[0].blend, (BlendFunc{770, 1}));
    EXPECT_EQ(renderer.draws[0].vertices.size(), fire->particleCount() * 4);

    EXPECT_EQ(ParticleEffect::create(kSamples + "no-such-effect.plist"), nullptr);
    EXPECT_EQ(ParticleEffect::create(kSamples + "fire.png"), nullptr);
}
