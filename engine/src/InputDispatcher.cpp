// Touch dispatch. The listeners for a began are listed afresh from the running scene's tree
// in drawing order and offered in reverse (front-most first); a listener removed meanwhile
// has a null node and is skipped, one added meanwhile is not in the list yet.
#include "InputDispatcher.h"

#include "engine/Node.h"
#include "engine/Scene.h"

#include <algorithm>
#include <unordered_map>

namespace engine {

// Queues touches and back-key presses and later hands them to listeners attached to nodes.
// dispatchQueued takes the queued batch; a began goes through began(), which records the listeners
// that claim the finger, and its later phases go through deliver() to those claimers alone.
// Handlers may add or remove listeners or drop fingers, so the loops that call them run over
// copies. A listener's node_ is the shared sign that it is still attached, and removal sets it to
// null.
std::shared_ptr<TouchListener> TouchListener::create() {
    return std::make_shared<TouchListener>();
}

std::shared_ptr<BackKeyListener> BackKeyListener::create(std::function<void()> onBack) {
    auto listener = std::make_shared<BackKeyListener>();
    listener->onBack = std::move(onBack);
    return listener;
}

void InputDispatcher::add(Node* node, std::shared_ptr<TouchListener> listener) {
    // A listener belongs to one node at a time. Adding it again moves it to the new node and to
    // the end of the list.
    if (listener->node_)
        remove(listener.get());
    listener->node_ = node;
    touchListeners_.push_back(std::move(listener));
}

void InputDispatcher::add(Node* node, std::shared_ptr<BackKeyListener> listener) {
    // Unlike a touch listener, one already attached stays where it is and the new node is ignored.
    if (listener->node_)
        return;
    listener->node_ = node;
    backListeners_.push_back(std::move(listener));
}

void InputDispatcher::remove(const TouchListener* listener) {
    auto found = std::find_if(touchListeners_.begin(), touchListeners_.end(),
                              [listener](const auto& l) { return l.get() == listener; });
    // A listener that is not attached here is left alone, so removing twice does no harm.
    if (found == touchListeners_.end())
        return;
    (*found)->node_ = nullptr;
    touchListeners_.erase(found);
}

void InputDispatcher::removeAllOf(Node* node) {
    // The predicate also clears node_ on each match, so that copies held by a running dispatch
    // skip the listener.
    const auto unlink = [node](auto& list) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [node](const auto& l) {
                                      if (l->node_ != node)
                                          return false;
                                      l->node_ = nullptr;
                                      return true;
                                  }),
                   list.end());
    };
    unlink(touchListeners_);
    unlink(backListeners_);
}

void InputDispatcher::queueTouch(TouchPhase phase, int id, Vec2 location) {
    queue_.push_back({false, phase, id, location});
}

void InputDispatcher::queueBackKey() {
    // The touch fields are fillers; dispatchQueued looks at backKey first and does not read them.
    queue_.push_back({true, TouchPhase::Began, 0, {}});
}

void InputDispatcher::dispatchQueued(Scene* running) {
    // Swapping lets handlers queue new events while the batch is walked; those wait in queue_ for
    // the next call.
    dispatching_.swap(queue_);
    for (const Queued& event : dispatching_) {
        // A scene that has asked to be replaced takes no more input, as during a fade.
        if (!running || running->isLeaving())
            break;
        if (event.backKey)
            dispatchBackKey(*running);
        else
            dispatchTouch(*running, event);
    }
    // Events left after a break are discarded here, not kept for the next scene.
    dispatching_.clear();
}

// Fingers are forgotten without a Cancelled, and their later moves and ends are ignored until a
// new began.
void InputDispatcher::dropQueued() {
    queue_.clear();
    fingers_.clear();
}

void InputDispatcher::clear() {
    dropQueued();
    // The listeners may outlive the lists through other owners; with node_ null they can be
    // attached again.
    for (const auto& l : touchListeners_)
        l->node_ = nullptr;
    for (const auto& l : backListeners_)
        l->node_ = nullptr;
    touchListeners_.clear();
    backListeners_.clear();
}

void InputDispatcher::dispatchTouch(Scene& running, const Queued& event) {
    auto found = fingers_.find(event.id);
    if (event.phase == TouchPhase::Began) {
        if (found != fingers_.end()) {
            // A second down for a finger still down: the first one is over.
            Finger old = std::move(found->second);
            // Erased before delivery, so the handler finds the finger already gone and cannot
            // invalidate what deliver is reading.
            fingers_.erase(found);
            deliver(old, TouchPhase::Cancelled);
        }
        Finger& finger = fingers_[event.id];
        // All three locations start out equal, so a finger that has not moved shows no movement.
        finger.touch = {event.id, event.location, event.location, event.location};
        began(running, finger);
        return;
    }
    if (found == fingers_.end())
        return; // a move or an end for a finger that is not down
    Finger& finger = found->second;
    // Must come before the new location is stored, or both would be the same.
    finger.touch.previousLocation = finger.touch.location;
    finger.touch.location = event.location;
    if (event.phase == TouchPhase::Moved) {
        deliver(finger, TouchPhase::Moved);
        return;
    }
    // The finger is taken out of the map first, so a handler that clears fingers_ does not destroy
    // the claimers in use.
    Finger ending = std::move(finger);
    fingers_.erase(found);
    deliver(ending, event.phase);
}

std::vector<std::shared_ptr<TouchListener>> InputDispatcher::frontToBack(Scene& running) const {
    // Grouping by node lets the tree walk find a node's listeners with one lookup. Nodes outside
    // the running tree are not visited, so their listeners get no began.
    std::unordered_map<const Node*, std::vector<std::shared_ptr<TouchListener>>> byNode;
    for (const auto& listener : touchListeners_)
        byNode[listener->node_].push_back(listener);
    std::vector<const Node*> order; // drawing order: negative z, the node, the rest
    const auto walk = [&](const Node& node, const auto& self) -> void {
        const auto& children = node.children();
        std::size_t i = 0;
        // Relies on the children being sorted by z: the loop stops at the first one that is not
        // negative, and the rest are walked after the node.
        for (; i < children.size() && children[i]->localZOrder() < 0; ++i)
            self(*children[i], self);
        // A paused node is left out itself, but its children are still walked and judged on their
        // own state.
        if (byNode.count(&node) && node.isRunning() && !node.isPaused())
            order.push_back(&node);
        for (; i < children.size(); ++i)
            self(*children[i], self);
    };
    walk(running, walk);
    std::vector<std::shared_ptr<TouchListener>> result;
    // Only the nodes are reversed: children A at z -1 and B at z 1 of P draw as A, P, B and are
    // offered as B, P, A. Listeners on one node keep the order they were added in.
    for (auto node = order.rbegin(); node != order.rend(); ++node)
        for (const auto& listener : byNode[*node])
            result.push_back(listener);
    return result;
}

void InputDispatcher::began(Scene& running, Finger& finger) {
    // Copied because a handler may drop the finger that the reference points to.
    const Touch touch = finger.touch;
    const int id = touch.id;
    for (const auto& listener : frontToBack(running)) {
        if (!listener->node_ || !listener->onBegan)
            continue;
        const bool claimed = listener->onBegan(touch);
        if (!claimed)
            continue;
        // The handler may have ended the touch (a scene change drops fingers): look again.
        auto found = fingers_.find(id);
        if (found == fingers_.end())
            return;
        found->second.claimers.push_back(listener);
        // Only a listener that claimed the touch can stop it here. Without swallowing, the offer
        // goes on, so one finger may have several claimers.
        if (listener->swallowTouches)
            return;
    }
}

void InputDispatcher::deliver(Finger& finger, TouchPhase phase) {
    const Touch touch = finger.touch;
    // A copy, since during a move the finger still lives in fingers_ and a handler may erase it.
    // It also keeps the listeners alive while their handlers run.
    const auto claimers = finger.claimers;
    for (const auto& listener : claimers) {
        if (!listener->node_)
            continue;
        const auto& handler = phase == TouchPhase::Moved   ? listener->onMoved
                              : phase == TouchPhase::Ended ? listener->onEnded
                                                           : listener->onCancelled;
        if (handler)
            handler(touch);
    }
}

void InputDispatcher::dispatchBackKey(Scene& running) {
    // The key is not used up by the first listener: each one that qualifies is called, in the
    // order added. node_ is read just before each call, so one removed by an earlier handler is
    // skipped.
    const auto listeners = backListeners_;
    for (const auto& listener : listeners) {
        Node* node = listener->node_;
        if (node && node->isRunning() && !node->isPaused() && node->scene() == &running &&
            listener->onBack)
            listener->onBack();
    }
}

} // namespace engine
