// Layers and scenes: full-screen nodes that ignore their anchor for positioning yet scale
// and rotate about their centre. A screen is a layer class alone in a scene of its own.
#pragma once

#include "engine/Node.h"

#include <memory>
#include <string>

namespace engine {

/// A full-screen node: content size = design size, anchor (0.5, 0.5), positioned by its
/// bottom-left corner (so x-scale 0.85 at (0, 0) squeezes it around the screen centre).
/// Screens derive from it and override className().
class Layer : public Node {
public:
    /// A layer sized to the director's design size.
    static std::shared_ptr<Layer> create();
    Layer();
    std::string className() const override { return "Layer"; }
};

class Scene;

/// Something a scene steps once per tick after the scheduler while it runs (its physics world).
class SceneStepper {
public:
    virtual ~SceneStepper() = default;
    /// Called at step 4 of every tick while `scene` runs; dt in seconds.
    virtual void step(Scene& scene, float dtSeconds) = 0;
};

/// The root of a node tree the director runs. Content size = design size, ignores its anchor.
class Scene : public Node {
public:
    static std::shared_ptr<Scene> create();
    Scene();
    std::string className() const override { return "Scene"; }

    /// The class name of the scene's root layer (its first child layer in drawing order), or
    /// className() when it has none. Written as the `scene` event's name.
    std::string rootLayerClassName() const;

    /// Installs a per-tick stepper (the physics world); null removes it. Owned by the scene.
    void setStepper(std::shared_ptr<SceneStepper> stepper) { stepper_ = std::move(stepper); }
    SceneStepper* stepper() const { return stepper_.get(); }

    /// True once the scene has asked the director to be replaced (Director::isLeaving).
    bool isLeaving() const { return leaving_; }

private:
    friend class Director;
    std::shared_ptr<SceneStepper> stepper_;
    bool leaving_ = false;
};

using ScenePtr = std::shared_ptr<Scene>;

} // namespace engine
