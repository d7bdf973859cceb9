// A particle effect on screen: a node that emits from its own position, advances every tick
// while its scene runs and draws its particles with the effect's blend factors.
#pragma once

#include "engine/Node.h"
#include "engine/ParticleData.h"
#include "engine/ParticleSystem.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

/// The emitter sits at the node's position (content size 0 × 0). With the default free
/// positioning, particles stay where they were born in the scene when the node (or any
/// ancestor) moves; they still take the node's scale and rotation. It emits from creation
/// for the file's duration (negative = until stop()).
class ParticleEffect : public Node {
public:
    /// The effect in the plist `fileName` (under the asset root, or an absolute path), with
    /// its texture. Null when the file cannot be read as a particle plist (missing, not XML,
    /// binary); the reason is logged once per name. Readable files with settings this engine
    /// does not play as written load, and name those settings in warnings().
    static std::shared_ptr<ParticleEffect> create(const std::string& fileName);
    /// An effect playing data already read (several effects may share it).
    static std::shared_ptr<ParticleEffect> createWithData(std::shared_ptr<const ParticleData> data,
                                                          std::string fileName = {});
    explicit ParticleEffect(std::shared_ptr<const ParticleData> data, std::string fileName = {});

    std::string className() const override { return "ParticleEffect"; }
    std::string fileName() const override { return fileName_; }

    /// Emits no more; live particles finish their lives.
    void stop() { system_.stop(); }
    /// Emits again from the start of the duration; live particles carry on.
    void restart() { system_.restart(); }
    /// True while it emits.
    bool isActive() const { return system_.isActive(); }
    /// Seconds of emission from the last (re)start; negative = until stopped.
    void setDurationSeconds(float seconds) { system_.setDurationSeconds(seconds); }
    float durationSeconds() const { return system_.durationSeconds(); }
    /// When on, the node takes itself out of its parent once it has stopped emitting and
    /// its last particle has died. Off by default.
    void setAutoRemoveOnFinish(bool remove) { autoRemove_ = remove; }
    bool autoRemovesOnFinish() const { return autoRemove_; }

    /// Live particles right now.
    std::size_t particleCount() const { return system_.particles().size(); }
    /// What the file holds that is not played as written (see ParticleData::warnings).
    const std::vector<std::string>& warnings() const { return system_.data().warnings; }
    const ParticleData& data() const { return system_.data(); }
    /// The simulation itself (its particles, a reset that also drops them).
    ParticleSystem& system() { return system_; }

    /// One step of `dtSeconds`: emission, motion, and the removal when finished (if asked
    /// for). The scheduler calls it every tick while the node is in a running scene; tools
    /// that show an effect on its own may call it directly.
    void update(float dtSeconds) override;
    /// The particles as textured quads in one draw call; nothing without a texture.
    void draw(Renderer& renderer, const Affine& world, Color4 displayed) override;

private:
    ParticleSystem system_;
    std::string fileName_;
    bool autoRemove_ = false;
};

using ParticleEffectPtr = std::shared_ptr<ParticleEffect>;

} // namespace engine
