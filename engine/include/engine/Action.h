// The base of every timed action: something that changes a node over a duration, driven by
// the scheduler one tick at a time. The catalogue lives in Actions.h; the game adds its own
// actions (a sound step, a picture swap, a skeleton switch, a shake) by subclassing.
#pragma once

#include <cstddef>
#include <memory>

namespace engine {

class Node;
class Action;
using ActionPtr = std::shared_ptr<Action>;

/// Steps closer than this to the end count as the end (60 steps of 1/60 s reach 1 s).
constexpr float kActionTimeTolerance = 1e-4f;

/// A timed action. Hooks for subclasses: start(target), update(progress), stop(), clone().
/// Timing: the first step after start() sees zero elapsed time, each later step adds its
/// tick's dt; the action is done at the first step where elapsed ≥ duration − 1e-4 s, and
/// then gets update(1) and stop() in that same pass. An action runs on one node at a time.
class Action {
public:
    /// `durationSeconds` 0 makes an instant action: it takes effect at its first step.
    explicit Action(float durationSeconds = 0);
    virtual ~Action() = default;
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    /// Called when the action starts on `target` (runAction, or a composite starting this
    /// step). Overrides read their start values here and must call the base first.
    virtual void start(Node* target);
    /// Applies progress 0…1 (easing may overshoot either end). Called at every step.
    virtual void update(float progress) { (void)progress; }
    /// Called once when the action ends: finished, stopped, its node cleaned up, or its
    /// composite stopped while it ran. Overrides must call the base (it drops the target).
    virtual void stop();
    /// A fresh, not started copy with the same arguments (composites copy their children).
    virtual ActionPtr clone() const = 0;

    /// Advances by `dtSeconds` (0 on the first step) and applies update(). Driven by the
    /// scheduler; composites that keep no duration (repeat forever) override it.
    virtual void step(float dtSeconds);
    /// True once the last step has been applied.
    virtual bool isDone() const;

    /// Duration in seconds (0 = instant).
    float durationSeconds() const { return durationSeconds_; }
    /// Seconds elapsed since the first step.
    float elapsedSeconds() const { return elapsedSeconds_; }
    /// The node it runs on, null when not running. Not owning.
    Node* target() const { return target_; }
    /// True between start() and stop().
    bool isRunning() const { return target_ != nullptr; }
    /// Tag for Node::actionByTag / stopActionByTag; -1 until set.
    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }

private:
    friend class Scheduler;
    friend class Node;
    float durationSeconds_ = 0;
    Node* target_ = nullptr;
    float elapsedSeconds_ = 0;
    bool firstStep_ = true;
    int tag_ = -1;
    // Position in the scheduler's list while it holds the action (kept by the scheduler).
    static constexpr std::size_t kNoSlot = ~std::size_t(0);
    std::size_t slot_ = kNoSlot;
};

/// A node whose fill a progress action drives (the bar progress indicator implements it).
class ProgressTarget {
public:
    virtual ~ProgressTarget() = default;
    /// Percentage 0…100.
    virtual void setPercentage(float percent) = 0;
    virtual float percentage() const = 0;
};

} // namespace engine
