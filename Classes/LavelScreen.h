// The world map's screen. For now it is an empty screen that the title's play button leads
// to; the world itself is built here later.
#pragma once

#include "engine/Scene.h"

#include <memory>

class LavelScreen final : public engine::Layer {
public:
    /// A scene holding a new LavelScreen.
    static engine::ScenePtr createScene();
    std::string className() const override { return "LavelScreen"; }
};
