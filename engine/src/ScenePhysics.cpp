// Ties between nodes and bodies: the node's position is pushed to its body before a step
// when the game moved it, and taken from the body after every step.
#include "engine/ScenePhysics.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

// A frame's dt is 1/60 s give or take float rounding; it must still give exactly one step.
constexpr float kStepToleranceSeconds = 1e-4f;
// After a stall the world catches up by at most this many steps in one tick.
constexpr int kMaxStepsPerTick = 4;

} // namespace

std::shared_ptr<ScenePhysics> ScenePhysics::install(Scene& scene, Vec2 gravity) {
    auto physics = std::make_shared<ScenePhysics>(gravity);
    scene.setStepper(physics);
    return physics;
}

ScenePhysics* ScenePhysics::of(const Scene& scene) {
    return dynamic_cast<ScenePhysics*>(scene.stepper());
}

ScenePhysics::ScenePhysics(Vec2 gravity) : world_(gravity) {}

ScenePhysics::~ScenePhysics() {
    // The listeners point at ties; the bodies may outlive the world.
    for (const auto& tie : ties_)
        tie->body->setMoveListener({});
}

void ScenePhysics::attach(const NodePtr& node, std::shared_ptr<PhysicsBody> body) {
    if (!node || !body)
        return;
    detach(*node);
    const auto owned = std::find_if(ties_.begin(), ties_.end(),
                                    [&](const auto& tie) { return tie->body == body; });
    if (owned != ties_.end())
        untie(static_cast<std::size_t>(owned - ties_.begin()));
    body->removeFromWorld();

    // Where the content box's centre is from the node's position, in the parent's points.
    const Size size = node->contentSize();
    const Vec2 centre =
        node->nodeToParentTransform().apply({size.width / 2, size.height / 2}) - node->position();
    body->placeShape(centre, {node->scaleX(), node->scaleY()});
    body->setPosition(node->position());

    auto tie = std::make_unique<Tie>();
    tie->key = node.get();
    tie->node = node;
    tie->body = body;
    tie->synced = node->position();
    // A node already in a scene is taken to be in this world's scene.
    tie->seenInScene = node->scene() != nullptr;
    Tie* raw = tie.get();
    body->setMoveListener([raw](Vec2 position, float) {
        if (const NodePtr tied = raw->node.lock()) {
            tied->setPosition(position);
            raw->synced = position;
        }
    });
    ties_.push_back(std::move(tie));
    world_.add(std::move(body));
}

void ScenePhysics::detach(const Node& node) {
    const auto found = std::find_if(ties_.begin(), ties_.end(),
                                    [&](const auto& tie) { return tie->key == &node; });
    if (found != ties_.end())
        untie(static_cast<std::size_t>(found - ties_.begin()));
}

std::shared_ptr<PhysicsBody> ScenePhysics::bodyOf(const Node& node) const {
    for (const auto& tie : ties_)
        if (tie->key == &node && !tie->node.expired())
            return tie->body;
    return nullptr;
}

void ScenePhysics::untie(std::size_t index) {
    const std::unique_ptr<Tie> tie = std::move(ties_[index]);
    ties_.erase(ties_.begin() + static_cast<std::ptrdiff_t>(index));
    tie->body->setMoveListener({});
    tie->body->removeFromWorld();
}

void ScenePhysics::step(Scene& scene, float dtSeconds) {
    pendingSeconds_ += dtSeconds;
    int steps = 0;
    while (pendingSeconds_ + kStepToleranceSeconds >= PhysicsWorld::kStepSeconds &&
           steps < kMaxStepsPerTick) {
        pendingSeconds_ -= PhysicsWorld::kStepSeconds;
        ++steps;
    }
    if (steps == kMaxStepsPerTick)
        pendingSeconds_ = 0;

    for (int i = 0; i < steps; ++i) {
        for (std::size_t t = ties_.size(); t-- > 0;) {
            Tie& tie = *ties_[t];
            const NodePtr node = tie.node.lock();
            const bool inScene = node && node->scene() == &scene;
            tie.seenInScene = tie.seenInScene || inScene;
            if (!node || (tie.seenInScene && !inScene)) {
                untie(t);
                continue;
            }
            if (node->position() != tie.synced) {
                tie.body->setPosition(node->position());
                tie.synced = node->position();
            }
        }
        world_.step();
    }
}

} // namespace engine
