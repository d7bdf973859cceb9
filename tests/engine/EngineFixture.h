// A running scene with one full-screen layer, ticked in exact 1/60 s frames.
#pragma once

#include "engine/Application.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>

namespace enginetest {

constexpr float kFrame = 1.0f / 60.0f;

struct RunningScene : ::testing::Test {
    engine::Application app;
    engine::ScenePtr scene = engine::Scene::create();
    std::shared_ptr<engine::Layer> layer = engine::Layer::create();

    void SetUp() override {
        scene->addChild(layer);
        app.runWithScene(scene);
        app.tick(); // the scene enters at this frame
    }

    /// A plain node on the layer at `position`.
    engine::NodePtr addNode(engine::Vec2 position = {}) {
        auto node = engine::Node::create();
        node->setPosition(position);
        layer->addChild(node);
        return node;
    }
};

} // namespace enginetest
