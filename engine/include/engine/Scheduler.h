// The scheduler pass of every tick: running actions in the order they were started, then
// per-frame updates by priority, then timers in the order they were scheduled. Nodes that
// are not in a running scene, or are paused, wait. The per-tick path allocates nothing.
#pragma once

#include "engine/Action.h"
#include "engine/Node.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// The process-wide scheduler. Nodes register with it through their own methods
/// (runAction, schedule, scheduleUpdate); call it directly only for owner-less timers.
class Scheduler {
public:
    static Scheduler& shared();

    /// One pass: (a) actions, (b) updates, (c) timers. dt in seconds.
    void update(float dtSeconds);

    /// A timer of `owner` (null = owner-less: always advances). Same rules as Node::schedule.
    void schedule(Node* owner, const std::string& key, TimerCallback callback,
                  float intervalSeconds, unsigned repeat, float delaySeconds);
    /// Cancels the timer `key` of `owner` (null = owner-less), if pending.
    void unschedule(Node* owner, const std::string& key);
    /// Cancels every timer of `owner`.
    void unscheduleAllTimers(Node* owner);
    /// True while the timer `key` of `owner` is pending.
    bool isScheduled(const Node* owner, const std::string& key) const;
    /// Registers owner->update(dt) once per pass at `priority` (lower first); again = moved.
    void scheduleUpdate(Node* owner, int priority);
    void unscheduleUpdate(Node* owner);

    /// The node whose action, update or timer is running now; null between them and during an
    /// owner-less timer (the director tells by it which scene asks for a change).
    Node* currentNode() const { return current_; }

    /// Running actions of every node (the benchmark and tests read it).
    std::size_t runningActionCount() const { return actionCount_; }
    /// Drops everything without stop hooks (a fresh application starts clean).
    void clear();

private:
    friend class Node;
    struct ActionSlot {
        Node* target = nullptr;
        ActionPtr action;
    };
    struct UpdateSlot {
        Node* owner = nullptr;
        int priority = 0;
        bool alive = true;
    };
    struct Timer {
        Node* owner = nullptr;
        std::string key;
        TimerCallback callback;
        float intervalSeconds = 0;
        float delaySeconds = 0;
        unsigned repeat = 0;
        unsigned fired = 0;
        float elapsedSeconds = 0;
        bool started = false;
        bool alive = true;
    };

    Scheduler() = default;
    void addAction(Node* target, ActionPtr action);
    // Stops (stop hook) and unlinks one action of `target`.
    void stopAction(Node* target, Action* action);
    // Unlinks the node's actions without their stop hooks (the node is being destroyed).
    void dropActions(Node* target);
    void dropNode(Node* owner);
    void unlinkAction(Node* target, Action* action);
    void insertUpdate(const UpdateSlot& slot);
    void compactActions();
    void compactUpdates();
    void compactTimers();
    bool advances(const Node* node) const;

    std::vector<ActionSlot> actions_;
    std::size_t actionCount_ = 0;
    std::size_t deadActions_ = 0;
    std::vector<UpdateSlot> updates_;
    std::size_t deadUpdates_ = 0;
    // Timers stay put in memory: a callback may schedule more while it runs.
    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<UpdateSlot> addedUpdates_;
    std::size_t deadTimers_ = 0;
    bool inPass_ = false;
    Node* current_ = nullptr;
};

} // namespace engine
