// Touches and the back key. A touch is offered to one-by-one listeners front-most first
// (the reverse of the drawing order); a listener that claims it gets its later phases.
#pragma once

#include "engine/Types.h"

#include <functional>
#include <memory>

namespace engine {

class Node;

/// The phases a touch goes through.
enum class TouchPhase { Began, Moved, Ended, Cancelled };

/// One finger. Locations in design points (y up), as delivered to the game.
struct Touch {
    int id = 0;
    Vec2 location;
    Vec2 startLocation;
    Vec2 previousLocation;
};

/// A one-by-one touch listener; register it with Node::addTouchListener. Handlers run on the
/// main thread during tick step 2. Only a listener whose onBegan returned true gets the
/// touch's moved / ended / cancelled phases. Handlers may add or remove listeners: a removed
/// one gets nothing more, an added one waits for the next touch.
class TouchListener {
public:
    static std::shared_ptr<TouchListener> create();

    /// Returns true to claim the touch. Unset = never claims.
    std::function<bool(const Touch&)> onBegan;
    std::function<void(const Touch&)> onMoved;
    std::function<void(const Touch&)> onEnded;
    std::function<void(const Touch&)> onCancelled;
    /// A claimed, swallowed touch is not offered to listeners behind this one.
    bool swallowTouches = false;

    /// The node it belongs to, null once unregistered. Not owning.
    Node* node() const { return node_; }

private:
    friend class InputDispatcher;
    friend class Node;
    Node* node_ = nullptr;
};

/// Gets the back key (Escape on desktop, Back on Android) while its node is in the running
/// scene and not paused. Register it with Node::addBackKeyListener.
class BackKeyListener {
public:
    static std::shared_ptr<BackKeyListener> create(std::function<void()> onBack);
    std::function<void()> onBack;
    Node* node() const { return node_; }

private:
    friend class InputDispatcher;
    friend class Node;
    Node* node_ = nullptr;
};

} // namespace engine
