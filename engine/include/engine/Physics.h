// Rigid bodies for the games that bounce things about: a world with gravity, circle and
// edge-box bodies with materials and bitmask filtering, and a contact callback. Everything
// is in points and seconds; the metres the solver works in stay inside.
#pragma once

#include "engine/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

/// Density is mass per square point (so mass = density × area in points²); restitution 1
/// keeps a bounce's speed, 0 kills it; friction 0 lets shapes slide freely.
struct PhysicsMaterial {
    float density = 0.1f;
    float restitution = 0.5f;
    float friction = 0.5f;
};

/// Every category bit: the default category and collision mask.
constexpr std::uint32_t kAllPhysicsBits = 0xFFFFFFFFu;

class PhysicsWorld;
class ScenePhysics;

/// One body with one shape. Shared-owned: a world keeps the bodies added to it, and a body
/// can outlive its world (it then keeps its last position and velocity).
class PhysicsBody final {
public:
    /// A dynamic disc of `radius` points, centred `offset` points from the body position.
    static std::shared_ptr<PhysicsBody> circle(float radius, PhysicsMaterial material = {},
                                               Vec2 offset = {});
    /// A static frame of four two-sided edges around `size`, centred `offset` from the body
    /// position; the walls are `borderWidth` points thick, inside the outline.
    static std::shared_ptr<PhysicsBody> edgeBox(Size size, PhysicsMaterial material = {},
                                                float borderWidth = 1, Vec2 offset = {});
    ~PhysicsBody();
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;

    /// Dynamic bodies move under gravity and contacts; static ones never move.
    void setDynamic(bool dynamic);
    bool isDynamic() const;

    /// Body origin in the world's space (points); setting it teleports the body.
    void setPosition(Vec2 position);
    Vec2 position() const;
    /// Degrees clockwise (a node's rotation sense).
    float rotationDegrees() const;
    /// Points per second.
    void setVelocity(Vec2 velocity);
    Vec2 velocity() const;
    /// Changes the velocity by impulse / mass() (mass × points/s), at the centre of mass.
    /// Ignored by static bodies.
    void applyImpulse(Vec2 impulse);
    /// density × area in points²; 0 for static bodies. A dynamic body that would weigh
    /// nothing (density 0, or edges only) weighs kPointsPerMetre² instead, the solver's 1 kg,
    /// so velocities, impulses and bounces still work on it.
    float mass() const;

    /// Which categories the shape belongs to (all bits by default).
    void setCategoryBitmask(std::uint32_t bits);
    std::uint32_t categoryBitmask() const;
    /// Two shapes collide when each one's collision mask meets the other's category
    /// (all bits by default).
    void setCollisionBitmask(std::uint32_t bits);
    std::uint32_t collisionBitmask() const;
    /// The contact callback fires for a pair when each one's contact-test mask meets the
    /// other's category (no bits by default).
    void setContactTestBitmask(std::uint32_t bits);
    std::uint32_t contactTestBitmask() const;

    /// A number of the caller's choosing, for telling bodies apart in callbacks.
    void setTag(int tag);
    int tag() const;

    /// Called after every world step with the body's position (points) and rotation
    /// (degrees clockwise): the owner (a node) follows the body through it.
    void setMoveListener(std::function<void(Vec2 position, float rotationDegrees)> listener);

    /// The world the body is in, or null.
    PhysicsWorld* world() const;
    /// Takes the body out of its world; safe inside a contact callback (it takes effect
    /// at the end of the step, and the body gets no further contacts meanwhile).
    void removeFromWorld();

    struct Native;

private:
    PhysicsBody();
    friend class PhysicsWorld;
    friend class ScenePhysics;
    // Fits the shape to a node: its size and own offset scaled by `scale`, then moved by
    // `shift` from the body origin. Applied when the body next enters a world.
    void placeShape(Vec2 shift, Vec2 scale);
    std::unique_ptr<Native> native_;
};

/// A Box2D world stepped in fixed 1/60 s steps at kPointsPerMetre.
class PhysicsWorld final {
public:
    /// Points per metre of the solver: its speed cap of 2 m per step is then 3840 points/s.
    static constexpr float kPointsPerMetre = 32.0f;
    /// The length of one step() in seconds.
    static constexpr float kStepSeconds = 1.0f / 60.0f;

    /// `gravity` in points/s² (y up).
    explicit PhysicsWorld(Vec2 gravity = {0, -980});
    /// Bodies still in it are taken out and keep their last state.
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void setGravity(Vec2 gravity);
    Vec2 gravity() const;

    /// Puts a body in this world (taking it from any other) at its current position. Added
    /// during a step, it joins at the end of that step.
    void add(std::shared_ptr<PhysicsBody> body);
    /// The bodies in the world, in the order they were added.
    const std::vector<std::shared_ptr<PhysicsBody>>& bodies() const;

    /// Fires once when two shapes start touching and the contact-test masks ask for it;
    /// returning false lets them pass through each other for as long as they touch. Pairs
    /// whose collision masks do not match pass through whatever it returns.
    void setContactListener(std::function<bool(PhysicsBody& a, PhysicsBody& b)> listener);

    /// Advances one fixed step of kStepSeconds, then tells every body's move listener.
    void step();

    struct Native;

private:
    friend class PhysicsBody;
    std::unique_ptr<Native> native_;
};

} // namespace engine
