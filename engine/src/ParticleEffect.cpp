// The effect node: keeps its particles in the space its positioning asks for, so free
// particles are left behind when the node moves and grouped ones travel with it.
#include "engine/ParticleEffect.h"

#include <utility>

namespace engine {

std::shared_ptr<ParticleEffect> ParticleEffect::create(const std::string& fileName) {
    auto data = std::make_shared<ParticleData>(loadParticleFile(fileName));
    if (!data->loaded)
        return nullptr;
    return createWithData(std::move(data), fileName);
}

std::shared_ptr<ParticleEffect>
ParticleEffect::createWithData(std::shared_ptr<const ParticleData> data, std::string fileName) {
    if (!data)
        return nullptr;
    auto effect = std::make_shared<ParticleEffect>(std::move(data), std::move(fileName));
    effect->scheduleUpdate();
    return effect;
}

ParticleEffect::ParticleEffect(std::shared_ptr<const ParticleData> data, std::string fileName)
    : system_(std::move(data)), fileName_(std::move(fileName)) {}

void ParticleEffect::update(float dtSeconds) {
    // The emitter is the node's own origin, seen from the space the particles live in.
    Vec2 emitter;
    switch (system_.data().positionType) {
    case ParticlePositionType::Free:
        emitter = nodeToWorldTransform().apply({});
        break;
    case ParticlePositionType::Relative:
        emitter = nodeToParentTransform().apply({});
        break;
    case ParticlePositionType::Grouped:
        break;
    }
    system_.update(dtSeconds, emitter);
    if (autoRemove_ && system_.isFinished() && parent()) {
        // The parent may hold the last reference; stay alive until this call returns.
        const auto keep = shared_from_this();
        removeFromParent();
    }
}

void ParticleEffect::draw(Renderer& renderer, const Affine& world, Color4 displayed) {
    const ParticleData& data = system_.data();
    if (system_.particles().empty() || data.texture->empty())
        return;
    // Maps the particles' space onto the screen: for free particles that is the scene
    // (world · node-to-world⁻¹ is the identity unless the scene itself is drawn moved).
    Affine origins = world;
    if (data.positionType == ParticlePositionType::Free)
        origins = world * nodeToWorldTransform().inverse();
    else if (data.positionType == ParticlePositionType::Relative)
        origins = world * nodeToParentTransform().inverse();
    system_.buildQuads(origins, world, displayed);
    renderer.drawTriangles(data.texture.get(), system_.vertices().data(), system_.vertices().size(),
                           system_.indices().data(), system_.indices().size(), data.drawBlend());
}

} // namespace engine
