// Particles are kept in scene space: each is born at the emitter's scene position and drawn
// there, whatever the emitter or its parents do afterwards.
#include "ParticleEffect.h"

#include "engine/ParticleData.h"

std::shared_ptr<ParticleEffect> ParticleEffect::create(const std::string& plistFile) {
    auto data = std::make_shared<engine::ParticleData>(engine::loadParticleFile(plistFile));
    return std::make_shared<ParticleEffect>(std::move(data), plistFile);
}

ParticleEffect::ParticleEffect(std::shared_ptr<const engine::ParticleData> data,
                               std::string fileName)
    : data_(data), fileName_(std::move(fileName)), system_(std::move(data)) {}

void ParticleEffect::onEnter() {
    engine::Node::onEnter();
    scheduleUpdate();
}

void ParticleEffect::update(float dtSeconds) {
    if (autoRemove_ && system_.isFinished()) {
        const auto keepAlive = shared_from_this(); // removing drops the parent's reference
        removeFromParent();
        return;
    }
    system_.update(dtSeconds, convertToWorldSpace({0, 0}));
}

void ParticleEffect::draw(engine::Renderer& renderer, const engine::Affine&,
                          engine::Color4 displayed) {
    if (system_.particles().empty() || displayed.a == 0)
        return;
    system_.buildQuads(engine::Affine{});
    renderer.drawTriangles(data_->texture.get(), system_.vertices().data(),
                           system_.vertices().size(), system_.indices().data(),
                           system_.indices().size(), data_->drawBlend());
}
