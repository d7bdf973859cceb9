// The scene graph's basic element: a node with a transform, a look (visibility, opacity,
// tint), children in drawing order, and the actions, timers and touch listeners it owns.
// Every visible thing on screen (pictures, labels, skeletons, particles) is a Node subclass.
#pragma once

#include "engine/Renderer.h"
#include "engine/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Action;
class Node;
class Scene;
class TouchListener;
class BackKeyListener;
using ActionPtr = std::shared_ptr<Action>;
using NodePtr = std::shared_ptr<Node>;

/// A timer or update callback; gets the dt of its tick in seconds.
using TimerCallback = std::function<void(float dtSeconds)>;
/// Repeat count of a timer that fires until it is unscheduled.
constexpr unsigned kRepeatForever = 0xffffffffu;

/// A node of the scene graph. Shared-owned (create() factories hand out shared_ptr); a parent
/// owns its children, a node owns its running actions, timers and listeners.
///
/// Subclassing: override draw() to put pixels on screen, onEnter()/onExit() to react to the
/// scene starting or stopping (call the base), update() for per-frame work after
/// scheduleUpdate(), className() for the tree dump and the `scene` event, fileName() for the
/// tree dump's `file`. Do not call shared_from_this() from a constructor: build in an init step
/// after std::make_shared.
class Node : public std::enable_shared_from_this<Node> {
public:
    /// A plain node: content size 0 × 0, anchor (0, 0), honours its anchor.
    static std::shared_ptr<Node> create();
    Node();
    /// Drops actions, timers and listeners still registered (without stop hooks: the node is
    /// going) and frees the children.
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    /// The class name written to the tree dump (`type`) and, for a scene's root layer, to
    /// the `scene` event. Screens override it with their own class name.
    virtual std::string className() const { return "Node"; }
    /// The picture or skeleton file this node shows, for the tree dump; empty when none.
    virtual std::string fileName() const { return {}; }

    // --- Transform -------------------------------------------------------------------------
    /// Position in the parent's space (design points). Places the anchor point, or the
    /// bottom-left corner when the node ignores its anchor for positioning.
    void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition({x, y}); }
    void setPositionX(float x) { setPosition({x, position_.y}); }
    void setPositionY(float y) { setPosition({position_.x, y}); }
    Vec2 position() const { return position_; }
    /// Anchor as fractions of the content size ((0.5, 0.5) = centre); scale and rotation
    /// turn about it.
    void setAnchorPoint(Vec2 anchor);
    Vec2 anchorPoint() const { return anchor_; }
    /// Size of the content rectangle (0, 0, w, h) in the node's own points.
    void setContentSize(Size size);
    Size contentSize() const { return contentSize_; }
    /// When true, position puts the bottom-left corner (not the anchor) at the position;
    /// scale and rotation still turn about the anchor. Layers and scenes start with true.
    void setIgnoresAnchorForPosition(bool ignores);
    bool ignoresAnchorForPosition() const { return ignoresAnchor_; }
    /// Sets both scale factors. A negative factor mirrors the node and its children.
    void setScale(float scale);
    void setScaleX(float scaleX);
    void setScaleY(float scaleY);
    /// The x factor (the value to read when both are equal).
    float scale() const { return scaleX_; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    /// Rotation in degrees, positive = clockwise on screen.
    void setRotation(float degrees);
    float rotation() const { return rotation_; }
    /// Skew angles in degrees (x' = x + tan(skewX)·y, y' = y + tan(skewY)·x, before scaling).
    void setSkewX(float degrees);
    void setSkewY(float degrees);
    float skewX() const { return skewX_; }
    float skewY() const { return skewY_; }

    /// Local → parent transform (see the engine notes: position + M·(p − a) [+ a]).
    const Affine& nodeToParentTransform() const;
    /// Local → world transform: the product of local transforms up to the root (the scene).
    Affine nodeToWorldTransform() const;
    /// World → local transform; all zeros when some scale on the way is 0.
    Affine worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    /// Converts a point in world (scene) space into this node's space (touches go through it).
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    /// Converts a point in this node's space into world (scene) space.
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    /// Axis-aligned box in the parent's space of the transformed content rectangle. A zero
    /// scale or size gives an empty box that contains no point.
    Rect boundingBox() const;

    // --- Look ------------------------------------------------------------------------------
    /// Hidden nodes and their subtrees are not drawn; they still run actions and get touches.
    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    /// Opacity 0…255 of this node alone; children inherit it only with cascading on.
    void setOpacity(std::uint8_t opacity) { opacity_ = opacity; }
    std::uint8_t opacity() const { return opacity_; }
    /// When on, children's drawn opacity is multiplied by this node's drawn opacity. Off by
    /// default.
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    /// Tint multiplied into the texels (white = unchanged).
    void setColor(Color3 color) { color_ = color; }
    Color3 color() const { return color_; }
    /// When on, children's drawn tint is multiplied by this node's drawn tint. Off by default.
    void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // --- Identity --------------------------------------------------------------------------
    /// Integer tag, -1 until set.
    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& name() const { return name_; }

    // --- Tree ------------------------------------------------------------------------------
    /// Adds a child at local z-order `z`, last in arrival order. A child that has a parent is
    /// taken from it first (without clean-up). Entering a running node enters the child.
    void addChild(NodePtr child, int z = 0);
    /// As addChild(child, z), also setting the child's tag.
    void addChild(NodePtr child, int z, int tag);
    /// Removes a child. With `cleanup` its actions (stop hooks run), timers and listeners go,
    /// in the whole subtree. Unknown children are ignored.
    void removeChild(Node* child, bool cleanup = true);
    /// Removes the first child with this tag; none = nothing happens.
    void removeChildByTag(int tag, bool cleanup = true);
    /// Removes every child.
    void removeAllChildren(bool cleanup = true);
    /// Removes this node from its parent (nothing when it has none).
    void removeFromParent(bool cleanup = true);
    /// Children sorted by (local z-order, order of arrival) — the drawing order.
    const std::vector<NodePtr>& children() const;
    /// The parent, or null. Not owning.
    Node* parent() const { return parent_; }
    /// First direct child with this tag / name, or null.
    NodePtr childByTag(int tag) const;
    NodePtr childByName(const std::string& name) const;
    /// Local z-order; changing it gives the node a new, later order of arrival.
    void setLocalZOrder(int z);
    int localZOrder() const { return localZOrder_; }
    /// The scene at the root of this node's tree, or null when it is not in a scene.
    Scene* scene() const;

    // --- Life cycle ------------------------------------------------------------------------
    /// True between onEnter and onExit: the node is in a running scene.
    bool isRunning() const { return running_; }
    /// Called when the node joins a running scene (or its scene enters); enters children.
    virtual void onEnter();
    /// Called when the node leaves a running scene (or its scene exits); exits children.
    virtual void onExit();
    /// Stops all actions (stop hooks run) and drops timers, updates and listeners of this
    /// node and its whole subtree.
    virtual void cleanup();
    /// Paused nodes keep their actions, timers and listeners but do not advance or get touches.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }

    // --- Actions ---------------------------------------------------------------------------
    /// Starts `action` on this node at once (its start hook sees the node); it first steps in
    /// the next scheduler pass with zero elapsed time. An action already running elsewhere
    /// is cloned. Returns the action that runs.
    Action* runAction(const ActionPtr& action);
    /// Stops every running action; their stop hooks run.
    void stopAllActions();
    /// Stops one running action (stop hook runs); unknown actions are ignored.
    void stopAction(Action* action);
    /// Stops the first running action with this tag.
    void stopActionByTag(int tag);
    /// First running action with this tag, or null.
    Action* actionByTag(int tag) const;
    /// Running actions (a sequence, a repeat or a spawn counts as one). 0 right after the last
    /// step of the last one.
    std::size_t numberOfRunningActions() const { return actions_.size(); }

    // --- Timers ----------------------------------------------------------------------------
    /// Calls update(dt) once per tick, ordered by priority (lower first) then registration.
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    /// Per-frame work after scheduleUpdate(); dt in seconds.
    virtual void update(float dtSeconds) { (void)dtSeconds; }
    /// Repeating timer under `key`: fires after `delaySeconds` (or `intervalSeconds` when the
    /// delay is 0), then every `intervalSeconds` (0 = every tick), `repeat` more times. A key
    /// that is already pending adds nothing: only its interval is updated.
    void schedule(const std::string& key, TimerCallback callback, float intervalSeconds,
                  unsigned repeat = kRepeatForever, float delaySeconds = 0);
    /// One-shot timer under `key`, firing after `delaySeconds` (0 = the next tick).
    void scheduleOnce(const std::string& key, TimerCallback callback, float delaySeconds);
    /// Cancels the timer under `key`, if pending.
    void unschedule(const std::string& key);
    /// Cancels every timer of this node (not its update).
    void unscheduleAllTimers();
    /// True while a timer under `key` is pending.
    bool isScheduled(const std::string& key) const;

    // --- Input -----------------------------------------------------------------------------
    /// Registers a one-by-one touch listener owned by this node (gone with its clean-up).
    void addTouchListener(std::shared_ptr<TouchListener> listener);
    /// Unregisters it; during a dispatch it gets nothing more.
    void removeTouchListener(const TouchListener* listener);
    /// Registers a back-key listener owned by this node.
    void addBackKeyListener(std::shared_ptr<BackKeyListener> listener);

    // --- Drawing ---------------------------------------------------------------------------
    /// Draws this subtree: negative-z children, this node (draw()), then the rest. Skips
    /// hidden subtrees. `parentWorld` is the parent's world transform; `inherited` carries
    /// the parent's cascaded tint (rgb) and opacity (a), white/255 when nothing cascades.
    void visit(Renderer& renderer, const Affine& parentWorld = {}, Color4 inherited = {});
    /// Draws this node alone. `world` maps its own points to design points; `displayed` is
    /// the tint (rgb) and opacity (a) to draw with, cascading applied. Default: nothing.
    virtual void draw(Renderer& renderer, const Affine& world, Color4 displayed);

private:
    friend class Scheduler;
    void detachChild(Node* child, bool cleanup);
    void sortChildren() const;
    void markTransformDirty() { transformDirty_ = true; }

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0, skewX_ = 0, skewY_ = 0;
    bool ignoresAnchor_ = false;
    bool visible_ = true;
    bool cascadeOpacity_ = false, cascadeColor_ = false;
    bool running_ = false, paused_ = false;
    std::uint8_t opacity_ = 255;
    Color3 color_;
    int tag_ = -1;
    std::string name_;
    int localZOrder_ = 0;
    std::uint64_t arrival_ = 0;
    Node* parent_ = nullptr;
    mutable std::vector<NodePtr> children_;
    mutable bool childrenDirty_ = false;
    mutable Affine transform_;
    mutable bool transformDirty_ = true;
    std::vector<Action*> actions_;
    bool hasTimers_ = false, hasUpdate_ = false, hasListeners_ = false;
};

} // namespace engine
