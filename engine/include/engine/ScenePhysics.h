// The physics world of one scene: stepped with the scene's ticks, its bodies tied to nodes
// on the scene's content layer, so each node sits where its body is after every step.
#pragma once

#include "engine/Node.h"
#include "engine/Physics.h"
#include "engine/Scene.h"
#include "engine/Types.h"

#include <memory>
#include <vector>

namespace engine {

/// A scene's world. It works in the coordinates of the nodes' parent (the scene's content
/// layer), in points: node position = body position. The director steps it once per tick
/// while the scene runs, after the scheduler, in fixed 1/60 s steps.
class ScenePhysics final : public SceneStepper {
public:
    /// Gives `scene` a new world with `gravity` (points/s², y up), replacing any it had. The
    /// scene owns it; the pointer handed back is for building the screen.
    static std::shared_ptr<ScenePhysics> install(Scene& scene, Vec2 gravity = {0, -980});
    /// The world of `scene`, or null when it has none.
    static ScenePhysics* of(const Scene& scene);

    explicit ScenePhysics(Vec2 gravity);
    ~ScenePhysics() override;

    /// The bodies, gravity and contact callback.
    PhysicsWorld& world() { return world_; }

    /// Ties `body` to `node` and puts it in the world at the node's position. The shape is
    /// centred on the centre of the node's content box and scaled by the node's scale, both
    /// as they are now. After every step the node takes the body's position (the body's
    /// rotation is not shown); a position given to the node between steps (by an action or
    /// the game) moves the body there before the next step. The tie ends, and the body
    /// leaves the world, when the node is destroyed or, having been in this scene, leaves
    /// it. A node holds one body: a second one replaces the first; a body tied to another
    /// node moves over. Not for use inside a contact callback.
    void attach(const NodePtr& node, std::shared_ptr<PhysicsBody> body);
    /// Unties the node's body and takes it out of the world; nothing when it has none.
    void detach(const Node& node);
    /// The body tied to `node`, or null.
    std::shared_ptr<PhysicsBody> bodyOf(const Node& node) const;

    /// Runs the fixed steps that `dtSeconds` adds up to (a frame's dt: one).
    void step(Scene& scene, float dtSeconds) override;

private:
    struct Tie {
        Node* key = nullptr; // identity only; `node` says whether it is still alive
        std::weak_ptr<Node> node;
        std::shared_ptr<PhysicsBody> body;
        Vec2 synced;
        bool seenInScene = false;
    };
    void untie(std::size_t index);

    PhysicsWorld world_;
    std::vector<std::unique_ptr<Tie>> ties_;
    float pendingSeconds_ = 0;
};

} // namespace engine
