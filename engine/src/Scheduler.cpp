// The scheduler pass. Entries are only marked dead while a pass may be running over them
// (a callback can stop, unschedule or destroy anything, itself included) and are swept out
// at the end of the pass, so nothing is freed under a running step.
#include "engine/Scheduler.h"

#include <algorithm>

namespace engine {

// Each update() advances the actions, then the per-frame updates, then the timers of nodes that
// are running and not paused. Nodes and actions point back into these lists (a node's action list,
// an action's slot number), so linking, unlinking and compacting must keep both sides in step.
// Counters of dead entries tell the compactions whether there is anything to sweep, and current_
// names the node whose code is running.
Scheduler& Scheduler::shared() {
    // Never destroyed: nodes freed during static destruction still unregister here.
    static Scheduler* scheduler = new Scheduler;
    return *scheduler;
}

// The node must not be null: update() checks for emptied action slots and ownerless timers before
// asking.
bool Scheduler::advances(const Node* node) const {
    return node->running_ && !node->paused_;
}

void Scheduler::update(float dtSeconds) {
    // While this is set, removals leave their entries in place and new updates wait in
    // addedUpdates_, so the indices below stay valid.
    inPass_ = true;
    // (a) Actions in the order they were started; ones started during the pass wait.
    const std::size_t actionEnd = actions_.size();
    for (std::size_t i = 0; i < actionEnd; ++i) {
        Node* target = actions_[i].target;
        if (!target || !advances(target))
            continue;
        // step() may start actions and so reallocate actions_; the action itself stays put, but
        // its slot has to be looked up again afterwards.
        Action* action = actions_[i].action.get();
        current_ = target;
        action->step(dtSeconds);
        // A cleared target means that step() already stopped the action or dropped its node, which
        // may be gone by now.
        if (actions_[i].target && action->isDone()) {
            unlinkAction(target, action);
            action->stop();
        }
    }
    // (b) Per-frame updates by priority, then registration.
    for (std::size_t i = 0; i < updates_.size(); ++i) {
        // This loop needs no fixed end, as updates scheduled during the pass are not added to this
        // list until it is over.
        const UpdateSlot slot = updates_[i];
        if (slot.alive && advances(slot.owner)) {
            current_ = slot.owner;
            slot.owner->update(dtSeconds);
        }
    }
    // (c) Timers in the order they were scheduled.
    const std::size_t timerEnd = timers_.size();
    for (std::size_t i = 0; i < timerEnd; ++i) {
        // The pointer survives a callback that schedules more timers: only the vector of owning
        // pointers moves.
        Timer* timer = timers_[i].get();
        if (!timer->alive || (timer->owner && !advances(timer->owner)))
            continue;
        // The first pass only starts the clock; its dt is not counted.
        if (!timer->started)
            timer->started = true;
        else
            timer->elapsedSeconds += dtSeconds;
        // The delay replaces the first interval instead of adding to it: delay 2 and interval 0.5
        // fire at 2, 2.5 and 3 seconds.
        const float due = timer->fired == 0 && timer->delaySeconds > 0 ? timer->delaySeconds
                                                                       : timer->intervalSeconds;
        if (timer->elapsedSeconds + kActionTimeTolerance < due)
            continue;
        // The rest carries over, so the rate does not drift, but a timer fires at most once per
        // pass: 0.35 elapsed at interval 0.1 gives one call and leaves 0.25. The tolerance can let
        // it fire early, hence the floor at zero.
        timer->elapsedSeconds = std::max(0.0f, timer->elapsedSeconds - due);
        ++timer->fired;
        // `repeat` counts the calls after the first: 0 fires once, 2 fires three times.
        if (timer->repeat != kRepeatForever && timer->fired > timer->repeat) {
            // Not pending any more while its last call runs: the key may be scheduled anew.
            timer->alive = false;
            ++deadTimers_;
        }
        current_ = timer->owner;
        timer->callback(dtSeconds);
    }
    current_ = nullptr;
    inPass_ = false;
    // These follow the reset of inPass_ because the update and timer compactions return at once
    // while it is set.
    compactActions();
    compactUpdates();
    compactTimers();
}

// The action is entered in both lists before start() runs, so a start() that stops it again finds
// a valid slot.
void Scheduler::addAction(Node* target, ActionPtr action) {
    Action* raw = action.get();
    raw->slot_ = actions_.size();
    actions_.push_back({target, std::move(action)});
    target->actions_.push_back(raw);
    ++actionCount_;
    raw->start(target);
}

// The action must be in the target's list, or erase() would get the end iterator. The slot goes on
// owning it until compactActions(), which keeps the caller's pointer good for stop().
void Scheduler::unlinkAction(Node* target, Action* action) {
    auto& list = target->actions_;
    list.erase(std::find(list.begin(), list.end(), action));
    actions_[action->slot_].target = nullptr;
    ++deadActions_;
    --actionCount_;
}

void Scheduler::stopAction(Node* target, Action* action) {
    unlinkAction(target, action);
    action->stop();
}

// Unlinks everything at once, without calling stop() on the actions.
void Scheduler::dropActions(Node* target) {
    for (Action* action : target->actions_) {
        actions_[action->slot_].target = nullptr;
        ++deadActions_;
        --actionCount_;
    }
    target->actions_.clear();
}

// Dead entries may still hold the owner's address after this, so `alive` has to be tested before
// an owner is used.
void Scheduler::dropNode(Node* owner) {
    if (current_ == owner)
        current_ = nullptr;
    dropActions(owner);
    unscheduleAllTimers(owner);
    unscheduleUpdate(owner);
}

// Slides the live entries down in order and renumbers them: with slots 0 and 2 dead, 1 becomes 0
// and 3 becomes 1.
void Scheduler::compactActions() {
    if (deadActions_ == 0)
        return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (!actions_[i].target) {
            // A stopped action may already run again elsewhere (under a new slot).
            if (actions_[i].action->slot_ == i)
                actions_[i].action->slot_ = Action::kNoSlot;
            actions_[i].action.reset();
            continue;
        }
        if (kept != i)
            actions_[kept] = std::move(actions_[i]);
        actions_[kept].action->slot_ = kept;
        ++kept;
    }
    actions_.resize(kept);
    deadActions_ = 0;
}

void Scheduler::schedule(Node* owner, const std::string& key, TimerCallback callback,
                         float intervalSeconds, unsigned repeat, float delaySeconds) {
    if (!callback)
        return;
    intervalSeconds = std::max(0.0f, intervalSeconds);
    for (const auto& timer : timers_) {
        // A key already pending for this owner only takes the new interval; the new callback,
        // repeat and delay are dropped.
        if (timer->alive && timer->owner == owner && timer->key == key) {
            timer->intervalSeconds = intervalSeconds;
            return;
        }
    }
    auto timer = std::make_unique<Timer>();
    timer->owner = owner;
    timer->key = key;
    timer->callback = std::move(callback);
    timer->intervalSeconds = intervalSeconds;
    timer->delaySeconds = std::max(0.0f, delaySeconds);
    timer->repeat = repeat;
    timers_.push_back(std::move(timer));
    // unschedule() does not reset this, so it means that the node may have timers.
    if (owner)
        owner->hasTimers_ = true;
}

void Scheduler::unschedule(Node* owner, const std::string& key) {
    for (const auto& timer : timers_) {
        if (timer->alive && timer->owner == owner && timer->key == key) {
            timer->alive = false;
            ++deadTimers_;
        }
    }
    if (!inPass_)
        compactTimers();
}

void Scheduler::unscheduleAllTimers(Node* owner) {
    for (const auto& timer : timers_) {
        if (timer->alive && timer->owner == owner) {
            timer->alive = false;
            ++deadTimers_;
        }
    }
    if (owner)
        owner->hasTimers_ = false;
    if (!inPass_)
        compactTimers();
}

bool Scheduler::isScheduled(const Node* owner, const std::string& key) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const auto& timer) {
        return timer->alive && timer->owner == owner && timer->key == key;
    });
}

void Scheduler::compactTimers() {
    if (deadTimers_ == 0 || inPass_)
        return;
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [](const auto& timer) { return !timer->alive; }),
                  timers_.end());
    deadTimers_ = 0;
}

// upper_bound places the slot behind those of equal priority, which keeps registration order: a
// new 0 among 0, 0, 5 goes third.
void Scheduler::insertUpdate(const UpdateSlot& slot) {
    auto at =
        std::upper_bound(updates_.begin(), updates_.end(), slot.priority,
                         [](int priority, const UpdateSlot& s) { return priority < s.priority; });
    updates_.insert(at, slot);
}

// Removing the old entry first leaves one live entry per owner, and moves a rescheduled node
// behind its equals.
void Scheduler::scheduleUpdate(Node* owner, int priority) {
    unscheduleUpdate(owner);
    if (inPass_)
        addedUpdates_.push_back({owner, priority, true});
    else
        insertUpdate({owner, priority, true});
}

void Scheduler::unscheduleUpdate(Node* owner) {
    for (UpdateSlot& slot : updates_) {
        if (slot.alive && slot.owner == owner) {
            slot.alive = false;
            ++deadUpdates_;
        }
    }
    // No pass walks the waiting entries, so they can be erased at once.
    addedUpdates_.erase(std::remove_if(addedUpdates_.begin(), addedUpdates_.end(),
                                       [owner](const UpdateSlot& s) { return s.owner == owner; }),
                        addedUpdates_.end());
    if (!inPass_)
        compactUpdates();
}

void Scheduler::compactUpdates() {
    if (inPass_)
        return;
    if (deadUpdates_ > 0) {
        updates_.erase(std::remove_if(updates_.begin(), updates_.end(),
                                      [](const UpdateSlot& s) { return !s.alive; }),
                       updates_.end());
        deadUpdates_ = 0;
    }
    // Inserted in the order they were added, so equal priorities keep that order.
    for (const UpdateSlot& slot : addedUpdates_)
        insertUpdate(slot);
    addedUpdates_.clear();
}

void Scheduler::clear() {
    // The nodes' lists hold plain pointers to these actions and must be emptied before the actions
    // are released. No stop() is called.
    for (ActionSlot& slot : actions_) {
        if (slot.target)
            slot.target->actions_.clear();
        slot.action->slot_ = Action::kNoSlot;
    }
    actions_.clear();
    actionCount_ = deadActions_ = 0;
    updates_.clear();
    addedUpdates_.clear();
    deadUpdates_ = 0;
    timers_.clear();
    deadTimers_ = 0;
}

} // namespace engine
