// What every screen does the same way to come to life: a layer made and built by its own
// init(), a scene around it (with or without a physics world), its one touch listener, and
// one-shot timers keyed by the name of the callback they call.
#pragma once

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ScenePhysics.h"
#include "engine/Touch.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

/// Makes a `Screen` (by default the class `init` belongs to) and runs its build step `init`
/// with `args` before handing it back. A screen passes its own (usually private) init from its
/// create(): `return buildLayer(&MainScene::init);`; one whose init is its base's names itself:
/// `buildLayer<AbcWriteCapital>(&AbcWriteCapital::init)`.
template <class Screen = void, class Owner, class... Params, class... Args>
auto buildLayer(void (Owner::*init)(Params...), Args&&... args) {
    using Made = std::conditional_t<std::is_void_v<Screen>, Owner, Screen>;
    std::shared_ptr<Made> layer = std::make_shared<Made>();
    ((*layer).*init)(std::forward<Args>(args)...);
    return layer;
}

/// A new scene holding `layer`, the way every screen is handed to the director.
engine::ScenePtr sceneHolding(engine::NodePtr layer);

/// How much a screen's root layer is squeezed horizontally on a wide screen.
inline constexpr float kWideScreenSqueeze = 0.85f;
/// On a wide screen (`isIphone`), squeezes `layer` to kWideScreenSqueeze horizontally around
/// its anchor, as every screen's root layer is; elsewhere leaves it alone.
void squeezeForWideScreen(engine::Node& layer);

/// A new scene with a physics world of `gravity` (points/s², y up; the games use none),
/// holding the layer `build` returns. `build` runs after the world exists and gets it, so the
/// layer can put its bodies in while it builds: `physicsSceneHolding([](auto& world) {
/// return buildLayer(&BallonPop::init, world); })`.
engine::ScenePtr
physicsSceneHolding(const std::function<engine::NodePtr(engine::ScenePhysics& world)>& build,
                    engine::Vec2 gravity = {0, 0});

/// A screen on its way out: every action, timer, update and touch listener of `layer` and of
/// everything on it ends now, so nothing it had scheduled speaks or moves over the next screen
/// while the fade runs (the director lets a leaving scene play on until it exits). What it
/// shows stays as it is until then; sounds already playing are the caller's to stop.
void endScreen(engine::Node& layer);

/// A layer's handler of a touch's later phases (its type is taken from the layer, so null fits).
template <class T>
using TouchPhaseHandler = void (std::enable_if_t<true, T>::*)(const engine::Touch&);

/// Registers the screen's one one-by-one touch listener on `layer`, calling its member
/// handlers; any but `began` may be null (that phase is then not handled). `began`'s answer
/// claims the touch; nothing is swallowed, so the leave control and the game both see it.
template <class T>
std::shared_ptr<engine::TouchListener>
wireTouches(T& layer, bool (T::*began)(const engine::Touch&), TouchPhaseHandler<T> moved = nullptr,
            TouchPhaseHandler<T> ended = nullptr, TouchPhaseHandler<T> cancelled = nullptr) {
    auto listener = engine::TouchListener::create();
    T* self = &layer;
    listener->onBegan = [self, began](const engine::Touch& touch) { return (self->*began)(touch); };
    auto handler = [self](TouchPhaseHandler<T> phase) {
        return phase ? std::function<void(const engine::Touch&)>(
                           [self, phase](const engine::Touch& touch) { (self->*phase)(touch); })
                     : std::function<void(const engine::Touch&)>();
    };
    listener->onMoved = handler(moved);
    listener->onEnded = handler(ended);
    listener->onCancelled = handler(cancelled);
    layer.addTouchListener(listener);
    return listener;
}

/// Inside a node's member: calls the member `Callback()` once after `seconds`, under the key
/// "Callback", so the callback is named once and can be cancelled by that name
/// (`unschedule("Callback")`). While one is pending, scheduling it again adds nothing.
#define SCHEDULE_ONCE(Callback, seconds)                                                           \
    scheduleOnce(                                                                                  \
        #Callback, [this](float) { Callback(); }, (seconds))
