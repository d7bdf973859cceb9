// One emitter's particles: born at the effect's rate with every quantity drawn from its
// range, moved each frame in gravity or radial mode, turned into textured quads.
#include "engine/ParticleSystem.h"

#include "engine/Random.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Simulates one emitter's particles and turns them into indexed quads. An update first emits from
// the time banked in emitCounter_, then ages and moves all particles, newborns included, and
// finally drops those whose life has run out. Start values and per-second rates are fixed at
// birth, so fading, growing and spinning are plain linear steps. buildQuads() reads the particles
// as the last update left them and rewrites both buffers from scratch.
constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;

// A base of 10 with a variance of 2 gives 8 to 12. A random number is used up even when the
// variance is 0.
float draw(ParticleRange range) {
    return range.base + range.variance * randomReal(-1.0f, 1.0f);
}

// NaN fails both comparisons and falls to the final 0; writing the second test as v < 0 ? 0 : v
// would let it through.
float clamp01(float v) {
    return v > 1 ? 1.0f : v > 0 ? v : 0.0f;
}

// Braces draw the channels in order r, g, b, a, so a seed replays the same colours.
ParticleColor drawColor(const ParticleColorRange& range) {
    const ParticleColor &base = range.base, &variance = range.variance;
    return {clamp01(draw({base.r, variance.r})), clamp01(draw({base.g, variance.g})),
            clamp01(draw({base.b, variance.b})), clamp01(draw({base.a, variance.a}))};
}

// NaN (a corrupt file's arithmetic) reads as 0 rather than reaching an undefined cast.
std::uint8_t toByte(float channel) {
    // Adding 0.5 makes the truncating cast round: 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255.5,
    // cut to 255.
    return static_cast<std::uint8_t>(clamp01(channel) * 255.0f + 0.5f);
}

} // namespace

ParticleSystem::ParticleSystem(std::shared_ptr<const ParticleData> data)
    : data_(std::move(data)), durationSeconds_(data_->durationSeconds) {
    particles_.reserve(static_cast<std::size_t>(data_->maxParticles));
}

void ParticleSystem::update(float dtSeconds, Vec2 emitterPosition) {
    if (active_) {
        const auto capacity = static_cast<std::size_t>(data_->maxParticles);
        if (particles_.size() < capacity) {
            emitCounter_ += dtSeconds;
            const float rate = data_->emissionRatePerSecond();
            const std::size_t room = capacity - particles_.size();
            const double wanted =
                std::isinf(rate) ? double(room) : std::floor(double(emitCounter_) * rate);
            // Compared as double before the cast, because a huge value would not fit std::size_t.
            // With 0.25 s banked at 10 per second, 2.5 floors to 2 births.
            const std::size_t count = wanted >= double(room) ? room
                                      : wanted > 0           ? std::size_t(wanted)
                                                             : 0;
            for (std::size_t i = 0; i < count; ++i)
                emit(emitterPosition);
            // Takes off only the time those births cost: 0.25 − 2 / 10 leaves 0.05 s toward the
            // next one. An infinite or non-positive rate has no usable cost per birth, so the bank
            // is emptied.
            emitCounter_ =
                std::isinf(rate) || rate <= 0 ? 0.0f : emitCounter_ - float(count) / rate;
        }
        elapsedSeconds_ += dtSeconds;
        // A negative duration never ends.
        if (durationSeconds_ >= 0 && elapsedSeconds_ > durationSeconds_)
            active_ = false;
    }
    // Runs after emission has stopped too, so living particles finish their course.
    for (Particle& particle : particles_)
        advance(particle, dtSeconds);
    // Survivors keep their order, so older particles stay ahead of newer ones in the buffers.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.lifeSeconds <= 0; }),
                     particles_.end());
}

void ParticleSystem::emit(Vec2 emitterPosition) {
    const ParticleData& d = *data_;
    Particle p;
    p.origin = emitterPosition;
    p.lifeSeconds = std::max(0.0f, draw(d.lifeSeconds));
    // A particle with no life dies in its first update; the rates only need to be finite.
    const float perLife = p.lifeSeconds > 0 ? 1.0f / p.lifeSeconds : 0.0f;
    p.offset = {d.sourcePositionVariance.x * randomReal(-1.0f, 1.0f),
                d.sourcePositionVariance.y * randomReal(-1.0f, 1.0f)};
    p.color = drawColor(d.startColor);
    const ParticleColor end = drawColor(d.finishColor);
    // Going from 1 to 0 over a life of 2 s gives −0.5 per second.
    p.colorPerSecond = {(end.r - p.color.r) * perLife, (end.g - p.color.g) * perLife,
                        (end.b - p.color.b) * perLife, (end.a - p.color.a) * perLife};
    p.size = std::max(0.0f, draw(d.startSize));
    // A finish size of −1 keeps the start size, and then no random number is drawn for it.
    const float endSize = d.finishSize.base == -1 ? p.size : std::max(0.0f, draw(d.finishSize));
    p.sizePerSecond = (endSize - p.size) * perLife;
    p.rotation = draw(d.rotationStartDegrees);
    const float endRotation = draw(d.rotationEndDegrees);
    p.rotationPerSecond = (endRotation - p.rotation) * perLife;

    if (d.mode == EmitterMode::Gravity) {
        const float theta = draw(d.angleDegrees) * kRadiansPerDegree;
        const float speed = draw(d.speed);
        p.velocity = {std::cos(theta) * speed, std::sin(theta) * speed};
        p.radialAcceleration = draw(d.radialAcceleration);
        p.tangentialAcceleration = draw(d.tangentialAcceleration);
        // Rotation is clockwise in degrees while atan2 is counter-clockwise in radians, hence the
        // negation: a velocity of (0, 1) gives −90, which turns the picture's right side upward.
        if (d.rotationIsDir)
            p.rotation = -std::atan2(p.velocity.y, p.velocity.x) / kRadiansPerDegree;
    } else {
        p.angle = draw(d.angleDegrees);
        p.radius = draw(d.maxRadius);
        const float endRadius = d.minRadius.base == -1 ? p.radius : draw(d.minRadius);
        p.radiusPerSecond = (endRadius - p.radius) * perLife;
        p.anglePerSecond = draw(d.rotatePerSecond);
    }
    particles_.push_back(p);
}

void ParticleSystem::advance(Particle& p, float dt) const {
    p.lifeSeconds -= dt;
    // An expired particle is left as it was; update() erases it right after this pass.
    if (p.lifeSeconds <= 0)
        return;
    p.color.r += p.colorPerSecond.r * dt;
    p.color.g += p.colorPerSecond.g * dt;
    p.color.b += p.colorPerSecond.b * dt;
    p.color.a += p.colorPerSecond.a * dt;
    p.size = std::max(0.0f, p.size + p.sizePerSecond * dt);
    p.rotation += p.rotationPerSecond * dt;
    const ParticleData& d = *data_;
    if (d.mode == EmitterMode::Gravity) {
        const float distance = p.offset.length();
        // A particle exactly on its origin has no outward direction; the zero vector avoids a
        // division by 0 and leaves gravity as the only pull.
        const Vec2 radial = distance > 0 ? p.offset * (1.0f / distance) : Vec2{};
        // The outward direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
        const Vec2 tangential{-radial.y, radial.x};
        const Vec2 acceleration =
            radial * p.radialAcceleration + tangential * p.tangentialAcceleration + d.gravity;
        p.velocity += acceleration * dt;
        p.offset += Vec2{p.velocity.x * dt, p.velocity.y * dt * d.yCoordFlipped};
    } else {
        p.angle += p.anglePerSecond * dt;
        p.radius += p.radiusPerSecond * dt;
        // The minus signs put a particle opposite its angle; effects were tuned that way.
        const float phi = p.angle * kRadiansPerDegree;
        p.offset = {-std::cos(phi) * p.radius, -std::sin(phi) * p.radius * d.yCoordFlipped};
    }
}

void ParticleSystem::stop() {
    active_ = false;
}

// Living particles stay and go on moving; reset() also clears them.
void ParticleSystem::restart() {
    active_ = true;
    elapsedSeconds_ = 0;
    emitCounter_ = 0;
}

void ParticleSystem::reset() {
    restart();
    particles_.clear();
}

void ParticleSystem::buildQuads(const Affine& originTransform, const Affine& shapeTransform,
                                Color4 tint) {
    // The translation is dropped because originTransform already places the emitter; adding it to
    // the offset as well would shift particles twice.
    const Affine shape{
        shapeTransform.a, shapeTransform.b, shapeTransform.c, shapeTransform.d, 0, 0};
    const auto tinted = [](float channel, std::uint8_t by) {
        return toByte(channel * static_cast<float>(by) / 255.0f);
    };
    vertices_.clear();
    indices_.clear();
    vertices_.reserve(particles_.size() * 4);
    indices_.reserve(particles_.size() * 6);
    // Corners counter-clockwise from bottom-left, with v = 0 at the picture's top row.
    static constexpr float kCorners[4][4] = {
        {-1, -1, 0, 1}, {1, -1, 1, 1}, {1, 1, 1, 0}, {-1, 1, 0, 0}};
    for (const Particle& p : particles_) {
        const float half = p.size * 0.5f;
        const float r = p.rotation * kRadiansPerDegree;
        const float c = std::cos(r) * half, s = std::sin(r) * half;
        const Vec2 origin = originTransform.apply(p.origin);
        const Color4 color{tinted(p.color.r, tint.r), tinted(p.color.g, tint.g),
                           tinted(p.color.b, tint.b), tinted(p.color.a, tint.a)};
        // The second particle starts at vertex 4, so its triangles use 4, 5, 6 and 4, 6, 7.
        const int first = static_cast<int>(vertices_.size());
        for (const auto& corner : kCorners) {
            // Clockwise rotation: local x maps to (cos, −sin), local y to (sin, cos).
            const Vec2 local{corner[0] * c + corner[1] * s, -corner[0] * s + corner[1] * c};
            vertices_.push_back(
                {origin + shape.apply(p.offset + local), color, {corner[2], corner[3]}});
        }
        for (const int i : {0, 1, 2, 0, 2, 3})
            indices_.push_back(first + i);
    }
}

} // namespace engine
