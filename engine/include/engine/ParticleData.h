// Particle effects as authored in Particle Designer property lists: every setting of an
// emitter, read once from the XML plist, with its texture (a file beside the plist or the
// picture embedded in it). The simulation lives in ParticleSystem.h.
#pragma once

#include "engine/Image.h"
#include "engine/Renderer.h"
#include "engine/Types.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A quantity drawn afresh for every particle: base + variance · R, R uniform in [−1, 1].
struct ParticleRange {
    float base = 0;
    float variance = 0;
};

/// An RGBA colour with 0…1 channels (particle colours fade smoothly between these).
struct ParticleColor {
    float r = 0, g = 0, b = 0, a = 0;
};

/// Per-channel base colour and ± variance.
struct ParticleColorRange {
    ParticleColor base;
    ParticleColor variance;
};

/// Gravity mode moves particles by velocity and accelerations; radial mode turns them
/// about the emitter on a shrinking or growing circle.
enum class EmitterMode { Gravity, Radial };

/// Free: particles stay where they were born when the emitter moves. Relative: they move
/// with the emitter's parent. Grouped: they move with the emitter itself.
enum class ParticlePositionType { Free, Relative, Grouped };

/// Everything one effect file says. Angles in degrees (0 = +x, 90 = up), lengths in points
/// (y up), times in seconds, speeds in points/s, accelerations in points/s².
struct ParticleData {
    std::string name;
    EmitterMode mode = EmitterMode::Gravity;
    /// Pool size and cap on live particles; 0 emits nothing.
    int maxParticles = 0;
    /// Seconds the emitter emits; any negative value (files write −1) emits until stopped.
    float durationSeconds = 0;
    ParticleRange lifeSeconds;
    ParticleRange angleDegrees;
    /// Where the designer's canvas put the emitter; the effect's node places it instead.
    Vec2 sourcePosition;
    /// Spawn offset ± per axis around the emitter (a rectangle).
    Vec2 sourcePositionVariance;
    ParticleRange startSize;
    /// A base of −1 means "same as the start size".
    ParticleRange finishSize;
    ParticleColorRange startColor;
    ParticleColorRange finishColor;
    /// Sprite rotation, degrees clockwise.
    ParticleRange rotationStartDegrees;
    ParticleRange rotationEndDegrees;
    /// The factors as the file gives them (GL enum values); see drawBlend().
    BlendFunc blend;
    /// 1 normally; −1 mirrors the y motion (for players whose y axis points down).
    float yCoordFlipped = 1;
    ParticlePositionType positionType = ParticlePositionType::Free;
    /// Particles per second when the file names a rate; otherwise maxParticles / mean life.
    std::optional<float> emissionRate;

    // Gravity mode.
    ParticleRange speed;
    Vec2 gravity;
    /// Away from the emitter; negative pulls towards it.
    ParticleRange radialAcceleration;
    /// Perpendicular to the radial direction, counter-clockwise for positive values.
    ParticleRange tangentialAcceleration;
    /// Turns each sprite to face its start velocity.
    bool rotationIsDir = false;

    // Radial mode.
    /// Radius at birth.
    ParticleRange maxRadius;
    /// Radius at death; a base of −1 keeps the start radius.
    ParticleRange minRadius;
    /// Degrees per second about the emitter, counter-clockwise for positive values.
    ParticleRange rotatePerSecond;

    /// The name the file gives its texture (relative to the plist's folder), maybe empty.
    std::string textureFileName;
    /// The texture (file or embedded); an empty image when neither could be read, and then
    /// the effect draws nothing. Never null.
    ImagePtr texture;

    /// True when the file was read as a particle dict; false when it is missing, too large,
    /// not XML, a binary plist or holds no dict (then it emits nothing).
    bool loaded = false;
    /// One line per setting this engine does not play as written, or per value it could
    /// not read (binary plist, bad number, unsupported blend factor, missing texture…).
    std::vector<std::string> warnings;

    /// Particles per second: the file's own rate, else maxParticles / mean life; infinite
    /// (pool topped up every frame) when the mean life is 0.
    float emissionRatePerSecond() const;
    /// The factors to draw with for straight-alpha pictures and colours: a source factor
    /// ONE (written for premultiplied pictures) becomes SRC_ALPHA, which looks the same.
    BlendFunc drawBlend() const;
};

/// Reads a plist from memory. `directory` is where textureFileName is looked up (an asset
/// name prefix for the picture cache, "" for the asset root). Never throws: unreadable
/// input gives data that emits nothing, with the reason in `warnings`.
ParticleData parseParticlePlist(std::string_view text, const std::string& directory);

/// Reads the plist `name` (under the picture cache's asset root, or an absolute path) and
/// its texture beside it. A missing file gives data that emits nothing, one logged warning
/// per name, and the reason in `warnings`; other warnings are logged once per file.
ParticleData loadParticleFile(const std::string& name);

} // namespace engine
