// Layers and scenes: full-screen nodes sized to the design area.
#include "engine/Scene.h"

#include "engine/Director.h"

namespace engine {

// Builds both kinds of node at the size the director reports at that moment, so the design size
// has to be set before create().
std::shared_ptr<Layer> Layer::create() {
    return std::make_shared<Layer>();
}

Layer::Layer() {
    setIgnoresAnchorForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::shared().designSize());
}

std::shared_ptr<Scene> Scene::create() {
    return std::make_shared<Scene>();
}

Scene::Scene() {
    setIgnoresAnchorForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::shared().designSize());
}

// The first child that is a Layer, or derived from it, gives the name; without one the scene gives
// its own.
std::string Scene::rootLayerClassName() const {
    for (const NodePtr& child : children())
        if (dynamic_cast<const Layer*>(child.get()))
            return child->className();
    return className();
}

} // namespace engine
