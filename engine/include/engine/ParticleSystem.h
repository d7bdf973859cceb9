// The particle simulation of one emitter: emission at the effect's rate, per-particle
// motion in gravity or radial mode, and the quads to draw. It knows nothing of nodes: the
// caller passes the emitter's position in whatever space the particles are kept in.
#pragma once

#include "engine/ParticleData.h"
#include "engine/Renderer.h"
#include "engine/Types.h"

#include <memory>
#include <vector>

namespace engine {

/// One live particle. `origin` is where the emitter was at its birth; it is drawn at
/// origin + offset, so it stays put when the emitter moves on.
struct Particle {
    Vec2 origin;
    /// From the emitter origin, in points (y up).
    Vec2 offset;
    ParticleColor color;
    ParticleColor colorPerSecond;
    float size = 0;
    float sizePerSecond = 0;
    /// Degrees clockwise.
    float rotation = 0;
    float rotationPerSecond = 0;
    float lifeSeconds = 0;
    // Gravity mode.
    Vec2 velocity;
    float radialAcceleration = 0;
    float tangentialAcceleration = 0;
    // Radial mode: angle about the emitter (degrees), radius (points) and their rates.
    float angle = 0;
    float anglePerSecond = 0;
    float radius = 0;
    float radiusPerSecond = 0;

    Vec2 position() const { return origin + offset; }
};

class ParticleSystem final {
public:
    /// Starts emitting at once; the data is shared, never changed.
    explicit ParticleSystem(std::shared_ptr<const ParticleData> data);

    /// Advances by `dtSeconds`: emits, then ages and moves every particle (newborns too) and
    /// drops the dead. `emitterPosition` is the emitter's position in the space the
    /// particles are kept in; newborns remember it as their origin. Random draws go through
    /// the shared engine::randomReal, so a seed replays the effect.
    void update(float dtSeconds, Vec2 emitterPosition);

    /// Emits no more; live particles finish their lives.
    void stop();
    /// Emits again from the start of the duration; live particles carry on.
    void restart();
    /// Like restart(), but also drops every live particle.
    void reset();
    /// Seconds to emit from the last (re)start; negative = until stopped.
    void setDurationSeconds(float seconds) { durationSeconds_ = seconds; }
    float durationSeconds() const { return durationSeconds_; }

    /// True while the emitter emits.
    bool isActive() const { return active_; }
    /// True once the emitter has stopped and the last particle has died.
    bool isFinished() const { return !active_ && particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }
    const ParticleData& data() const { return *data_; }

    /// Rebuilds the quads of the live particles (four vertices, six indices each), with
    /// `transform` applied to their positions (identity: the particles' own space).
    void buildQuads(const Affine& transform) { buildQuads(transform, transform, {}); }
    /// As above, with each particle's origin mapped by `originTransform` and its offset and
    /// corners by the linear part of `shapeTransform`, so an origin kept in another space
    /// (where the emitter was in the scene) still gets the node's scale and rotation. The
    /// particle colours are multiplied by `tint`.
    void buildQuads(const Affine& originTransform, const Affine& shapeTransform, Color4 tint);
    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }

private:
    void emit(Vec2 emitterPosition);
    void advance(Particle& particle, float dtSeconds) const;

    std::shared_ptr<const ParticleData> data_;
    std::vector<Particle> particles_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    float durationSeconds_;
    float elapsedSeconds_ = 0;
    float emitCounter_ = 0;
    bool active_ = true;
};

} // namespace engine
