// A particle effect on screen: one emitter read from a plist, stepped every frame while its
// scene runs, its particles left where they were born when the emitter moves on.
#pragma once

#include "engine/Node.h"
#include "engine/ParticleSystem.h"

#include <memory>
#include <string>

class ParticleEffect final : public engine::Node {
public:
    /// An effect from a plist file under the asset root. A missing file gives an effect
    /// that emits nothing (the loader warns once).
    static std::shared_ptr<ParticleEffect> create(const std::string& plistFile);
    ParticleEffect(std::shared_ptr<const engine::ParticleData> data, std::string fileName);

    std::string className() const override { return "ParticleEffect"; }
    std::string fileName() const override { return fileName_; }

    /// Emits no more; live particles finish their lives.
    void stopSystem() { system_.stop(); }
    /// Once stopped and empty, the effect takes itself out of the scene (at its next frame).
    void setAutoRemoveOnFinish(bool autoRemove) { autoRemove_ = autoRemove; }
    bool isActive() const { return system_.isActive(); }
    std::size_t particleCount() const { return system_.particles().size(); }

    void onEnter() override;
    void update(float dtSeconds) override;
    void draw(engine::Renderer& renderer, const engine::Affine& world,
              engine::Color4 displayed) override;

private:
    std::shared_ptr<const engine::ParticleData> data_;
    std::string fileName_;
    engine::ParticleSystem system_;
    bool autoRemove_ = false;
};
