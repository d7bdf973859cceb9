// Engine-internal: the queue of input since the last tick and the one-by-one dispatch of
// touches to listeners front-most first, plus the back key.
#pragma once

#include "engine/Touch.h"

#include <map>
#include <memory>
#include <vector>

namespace engine {

class Scene;

class InputDispatcher final {
public:
    void add(Node* node, std::shared_ptr<TouchListener> listener);
    void add(Node* node, std::shared_ptr<BackKeyListener> listener);
    void remove(const TouchListener* listener);
    void removeAllOf(Node* node);

    void queueTouch(TouchPhase phase, int id, Vec2 location);
    void queueBackKey();
    /// Delivers everything queued, in order, to listeners of `running`.
    void dispatchQueued(Scene* running);
    /// Forgets queued input and the fingers down (a fade drops input).
    void dropQueued();
    /// Forgets everything, listeners included.
    void clear();

private:
    struct Queued {
        bool backKey = false;
        TouchPhase phase = TouchPhase::Began;
        int id = 0;
        Vec2 location;
    };
    struct Finger {
        Touch touch;
        std::vector<std::shared_ptr<TouchListener>> claimers;
    };

    void dispatchTouch(Scene& running, const Queued& event);
    void began(Scene& running, Finger& finger);
    void deliver(Finger& finger, TouchPhase phase);
    void dispatchBackKey(Scene& running);
    std::vector<std::shared_ptr<TouchListener>> frontToBack(Scene& running) const;

    std::vector<std::shared_ptr<TouchListener>> touchListeners_;
    std::vector<std::shared_ptr<BackKeyListener>> backListeners_;
    std::vector<Queued> queue_, dispatching_;
    std::map<int, Finger> fingers_;
};

} // namespace engine
