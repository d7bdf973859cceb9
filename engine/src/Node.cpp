// Nodes: transforms, the child list in drawing order, life cycle, and the thin forwarding of
// actions, timers and listeners to the scheduler and the input dispatcher that run them.
#include "engine/Node.h"

#include "InputDispatcher.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Arrival order is global so that re-adding or re-ordering always lands after everyone else.
std::uint64_t nextArrival() {
    static std::uint64_t counter = 0;
    return ++counter;
}

constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;

} // namespace

std::shared_ptr<Node> Node::create() {
    return std::make_shared<Node>();
}

Node::Node() = default;

Node::~Node() {
    // The scheduler must not keep a pointer to a dead node. The last test covers a node destroyed
    // while it is the scheduler's current one, even if nothing else is registered for it.
    if (!actions_.empty() || hasTimers_ || hasUpdate_ || Scheduler::shared().currentNode() == this)
        Scheduler::shared().dropNode(this);
    if (hasListeners_)
        Director::shared().input().removeAllOf(this);
    // A child shared with another owner outlives this node, so its raw parent pointer has to be
    // cleared.
    for (const NodePtr& child : children_)
        child->parent_ = nullptr;
}

void Node::setPosition(Vec2 position) {
    position_ = position;
    // Setters only mark the cached matrix stale; nodeToParentTransform rebuilds it on the next
    // request, so several changes in a row cost one rebuild.
    markTransformDirty();
}

void Node::setAnchorPoint(Vec2 anchor) {
    anchor_ = anchor;
    markTransformDirty();
}

void Node::setContentSize(Size size) {
    contentSize_ = size;
    markTransformDirty();
}

void Node::setIgnoresAnchorForPosition(bool ignores) {
    ignoresAnchor_ = ignores;
    markTransformDirty();
}

void Node::setScale(float scale) {
    scaleX_ = scaleY_ = scale;
    markTransformDirty();
}

void Node::setScaleX(float scaleX) {
    scaleX_ = scaleX;
    markTransformDirty();
}

void Node::setScaleY(float scaleY) {
    scaleY_ = scaleY;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    markTransformDirty();
}

void Node::setSkewX(float degrees) {
    skewX_ = degrees;
    markTransformDirty();
}

void Node::setSkewY(float degrees) {
    skewY_ = degrees;
    markTransformDirty();
}

// Returns a reference to the node's own cache, whose contents change when the node is altered and
// the matrix is requested again.
const Affine& Node::nodeToParentTransform() const {
    if (!transformDirty_)
        return transform_;
    const float r = rotation_ * kDegreesToRadians;
    const float cosR = std::cos(r), sinR = std::sin(r);
    const float tanX = std::tan(skewX_ * kDegreesToRadians);
    const float tanY = std::tan(skewY_ * kDegreesToRadians);
    // M = rotation · scale · skew; clockwise rotation sends the x axis to (cos, −sin).
    Affine m;
    // With rotation 90, scale 1 and no skew this gives a = 0, b = -1, c = 1, d = 0, so the point
    // (1, 0) goes to (0, -1).
    m.a = cosR * scaleX_ + sinR * scaleY_ * tanY;
    m.b = -sinR * scaleX_ + cosR * scaleY_ * tanY;
    m.c = cosR * scaleX_ * tanX + sinR * scaleY_;
    m.d = -sinR * scaleX_ * tanX + cosR * scaleY_;
    // The anchor in points, then turned by the matrix, so that the anchor lands on the position.
    // Size 100 by 40 with anchor (0.5, 0.5) gives (50, 20); unrotated and unscaled at (200, 100),
    // the origin falls on (150, 80). When the anchor is ignored for position, the origin is (200,
    // 100), yet rotation and scale still work about the anchor.
    const Vec2 anchorPoints{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    const Vec2 turned{m.a * anchorPoints.x + m.c * anchorPoints.y,
                      m.b * anchorPoints.x + m.d * anchorPoints.y};
    m.tx = position_.x - turned.x + (ignoresAnchor_ ? anchorPoints.x : 0);
    m.ty = position_.y - turned.y + (ignoresAnchor_ ? anchorPoints.y : 0);
    transform_ = m;
    transformDirty_ = false;
    return transform_;
}

// Multiplied afresh up to the root on each call. Only the matrix to the parent is cached, so
// moving an ancestor needs no notice to its descendants.
Affine Node::nodeToWorldTransform() const {
    Affine world = nodeToParentTransform();
    for (const Node* up = parent_; up; up = up->parent_)
        world = up->nodeToParentTransform() * world;
    return world;
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

// In the parent's space and from the content size alone; children that stick out do not count.
Rect Node::boundingBox() const {
    return transformRect(nodeToParentTransform(), {{0, 0}, contentSize_});
}

void Node::addChild(NodePtr child, int z) {
    if (!child || child.get() == this)
        return;
    // If the child is an ancestor of this node, adding it would close a ring: the nodes would own
    // each other and each walk up parent_ would never end.
    for (const Node* up = this; up; up = up->parent_) {
        if (up == child.get()) {
            logOnce("addChild:cycle", "warning: a node cannot be added below itself");
            return;
        }
    }
    // No clean-up on a move, so actions, timers and listeners stay with the child. The by-value
    // `child` keeps it alive between the two parents. Adding it again to the same parent gives it
    // a new arrival number.
    if (child->parent_)
        child->parent_->detachChild(child.get(), false);
    child->parent_ = this;
    child->localZOrder_ = z;
    child->arrival_ = nextArrival();
    children_.push_back(child);
    childrenDirty_ = true;
    // Comes last, so that the child's hook sees its parent, order and place in the list already
    // set.
    if (running_)
        child->onEnter();
}

void Node::addChild(NodePtr child, int z, int tag) {
    // The tag is set even if the add below is then refused.
    if (child)
        child->setTag(tag);
    addChild(std::move(child), z);
}

// Runs onExit and clean-up while the child still has its parent, and only then takes it out of the
// list. A node that is not in this list is ignored.
void Node::detachChild(Node* child, bool cleanup) {
    auto found = std::find_if(children_.begin(), children_.end(),
                              [child](const NodePtr& c) { return c.get() == child; });
    if (found == children_.end())
        return;
    const NodePtr keep = *found; // the child may have no other owner
    if (keep->running_)
        keep->onExit();
    if (cleanup)
        keep->cleanup();
    // onExit/cleanup may have changed the list: look again.
    found = std::find(children_.begin(), children_.end(), keep);
    if (found != children_.end())
        children_.erase(found);
    keep->parent_ = nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (child)
        detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (const NodePtr child = childByTag(tag))
        detachChild(child.get(), cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    // detachChild erases from children_, so the loop needs its own copy. A child that a hook has
    // already removed is not found and is passed over, and one that a hook adds stays.
    const std::vector<NodePtr> old = children_;
    for (const NodePtr& child : old)
        detachChild(child.get(), cleanup);
}

void Node::removeFromParent(bool cleanup) {
    // The parent may hold the last reference, so this node can be gone when the call returns.
    if (parent_)
        parent_->detachChild(this, cleanup);
}

void Node::sortChildren() const {
    if (!childrenDirty_)
        return;
    // Arrival breaks ties in z, which matters because std::sort does not keep equal elements in
    // order. Pairs of z and arrival (0, 5), (-1, 7), (0, 6) end up as (-1, 7), (0, 5), (0, 6).
    std::sort(children_.begin(), children_.end(), [](const NodePtr& l, const NodePtr& r) {
        return l->localZOrder_ != r->localZOrder_ ? l->localZOrder_ < r->localZOrder_
                                                  : l->arrival_ < r->arrival_;
    });
    childrenDirty_ = false;
}

// Sorts first if needed, then gives out the live list. Code that may add or remove children while
// looping should copy it, as onEnter does.
const std::vector<NodePtr>& Node::children() const {
    sortChildren();
    return children_;
}

// With duplicate tags the first in drawing order wins, that is, the one furthest back.
NodePtr Node::childByTag(int tag) const {
    for (const NodePtr& child : children())
        if (child->tag_ == tag)
            return child;
    return nullptr;
}

NodePtr Node::childByName(const std::string& name) const {
    for (const NodePtr& child : children())
        if (child->name_ == name)
            return child;
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    localZOrder_ = z;
    // A new number is taken even if z is unchanged, so setting the same value again brings the
    // node in front of its equals.
    arrival_ = nextArrival();
    if (parent_)
        parent_->childrenDirty_ = true;
}

Scene* Node::scene() const {
    const Node* root = this;
    while (root->parent_)
        root = root->parent_;
    // Null if the topmost node is not a Scene, as for a subtree not yet attached to one.
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

void Node::onEnter() {
    // Set before the children are visited: a child added by a hook is then entered by addChild
    // itself, and the running_ test below keeps it from being entered twice.
    running_ = true;
    const std::vector<NodePtr> list = children_;
    for (const NodePtr& child : list)
        if (child->parent_ == this && !child->running_)
            child->onEnter();
}

void Node::onExit() {
    running_ = false;
    // A copy, because a hook may change the list. The parent test skips children that have been
    // moved away meanwhile.
    const std::vector<NodePtr> list = children_;
    for (const NodePtr& child : list)
        if (child->parent_ == this && child->running_)
            child->onExit();
}

// onExit only marks nodes as not running; this is what drops actions, timers, updates and
// listeners, for the whole subtree.
void Node::cleanup() {
    stopAllActions();
    if (hasTimers_)
        Scheduler::shared().unscheduleAllTimers(this);
    unscheduleUpdate();
    if (hasListeners_) {
        Director::shared().input().removeAllOf(this);
        hasListeners_ = false;
    }
    const std::vector<NodePtr> list = children_;
    for (const NodePtr& child : list)
        child->cleanup();
}

// Returns the instance that really runs, which may be a clone. stopAction compares pointers, so it
// needs this result rather than the action passed in.
Action* Node::runAction(const ActionPtr& action) {
    if (!action)
        return nullptr;
    ActionPtr run = action;
    // An action object that is running or still holds a slot cannot serve a second run, so a clone
    // is started instead.
    if (run->isRunning() || run->slot_ != Action::kNoSlot)
        run = run->clone();
    Scheduler::shared().addAction(this, run);
    return run.get();
}

void Node::stopAllActions() {
    // The ones running now: a stop hook that starts another action must not keep this going.
    const std::vector<Action*> running = actions_;
    // Stopping one action may take others with it, so each pointer is looked up again before it is
    // passed on.
    for (Action* action : running)
        if (std::find(actions_.begin(), actions_.end(), action) != actions_.end())
            Scheduler::shared().stopAction(this, action);
}

void Node::stopAction(Action* action) {
    // The pointer is only compared, so one that is null, finished or belongs to another node is
    // ignored.
    if (std::find(actions_.begin(), actions_.end(), action) != actions_.end())
        Scheduler::shared().stopAction(this, action);
}

void Node::stopActionByTag(int tag) {
    if (Action* action = actionByTag(tag))
        Scheduler::shared().stopAction(this, action);
}

Action* Node::actionByTag(int tag) const {
    for (Action* action : actions_)
        if (action->tag() == tag)
            return action;
    return nullptr;
}

void Node::scheduleUpdate(int priority) {
    hasUpdate_ = true;
    Scheduler::shared().scheduleUpdate(this, priority);
}

void Node::unscheduleUpdate() {
    if (!hasUpdate_)
        return;
    hasUpdate_ = false;
    Scheduler::shared().unscheduleUpdate(this);
}

void Node::schedule(const std::string& key, TimerCallback callback, float intervalSeconds,
                    unsigned repeat, float delaySeconds) {
    Scheduler::shared().schedule(this, key, std::move(callback), intervalSeconds, repeat,
                                 delaySeconds);
}

void Node::scheduleOnce(const std::string& key, TimerCallback callback, float delaySeconds) {
    Scheduler::shared().schedule(this, key, std::move(callback), delaySeconds, 0, delaySeconds);
}

void Node::unschedule(const std::string& key) {
    Scheduler::shared().unschedule(this, key);
}

void Node::unscheduleAllTimers() {
    Scheduler::shared().unscheduleAllTimers(this);
}

bool Node::isScheduled(const std::string& key) const {
    return hasTimers_ && Scheduler::shared().isScheduled(this, key);
}

void Node::addTouchListener(std::shared_ptr<TouchListener> listener) {
    if (!listener)
        return;
    // Tells cleanup and the destructor to ask the dispatcher for removal. Removing a single
    // listener leaves the flag set, so it means there may be some.
    hasListeners_ = true;
    Director::shared().input().add(this, std::move(listener));
}

void Node::removeTouchListener(const TouchListener* listener) {
    // A listener registered on another node is left alone.
    if (listener && listener->node() == this)
        Director::shared().input().remove(listener);
}

void Node::addBackKeyListener(std::shared_ptr<BackKeyListener> listener) {
    if (!listener)
        return;
    hasListeners_ = true;
    Director::shared().input().add(this, std::move(listener));
}

void Node::visit(Renderer& renderer, const Affine& parentWorld, Color4 inherited) {
    // Hides the whole subtree, since children are visited only from here.
    if (!visible_)
        return;
    const Affine world = parentWorld * nodeToParentTransform();
    // Multiplies the node's values with those from above: opacity 200 under an inherited alpha of
    // 128 gives 200 * 128 / 255 = 100.
    const Color4 displayed{static_cast<std::uint8_t>(color_.r * inherited.r / 255),
                           static_cast<std::uint8_t>(color_.g * inherited.g / 255),
                           static_cast<std::uint8_t>(color_.b * inherited.b / 255),
                           static_cast<std::uint8_t>(opacity_ * inherited.a / 255)};
    // With cascading off, children start again from 255, which cuts off the tint or opacity of
    // this node and also of its ancestors.
    const Color4 passed{cascadeColor_ ? displayed.r : std::uint8_t(255),
                        cascadeColor_ ? displayed.g : std::uint8_t(255),
                        cascadeColor_ ? displayed.b : std::uint8_t(255),
                        cascadeOpacity_ ? displayed.a : std::uint8_t(255)};
    sortChildren();
    std::size_t i = 0;
    // Children with negative z are drawn behind the node's own picture and the rest in front of
    // it: with z of -1, 0 and 2 the node is drawn second. This relies on the sort just before.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
        children_[i]->visit(renderer, world, passed);
    draw(renderer, world, displayed);
    for (; i < children_.size(); ++i)
        children_[i]->visit(renderer, world, passed);
}

// A plain node has no picture of its own and serves to group and transform its children.
void Node::draw(Renderer& renderer, const Affine& world, Color4 displayed) {
    (void)renderer;
    (void)world;
    (void)displayed;
}

} // namespace engine
