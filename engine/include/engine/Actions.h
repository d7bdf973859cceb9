// The catalogue of timed actions screens choreograph with: waits, sequences, moves, jumps,
// scaling, turning, fading, instant steps, paths, frame animations and easing curves.
// Every factory returns a new, not started action; run it with Node::runAction.
#pragma once

#include "engine/Action.h"
#include "engine/Image.h"
#include "engine/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Sprite;

/// Does nothing for its duration (a wait inside a sequence).
class Delay final : public Action {
public:
    static std::shared_ptr<Delay> create(float durationSeconds);
    explicit Delay(float durationSeconds) : Action(durationSeconds) {}
    ActionPtr clone() const override;
};

/// Children one after another; duration = sum. Time left over when a child ends flows into
/// the next one in the same step, so instant children between two waits all happen in the
/// step where their turn comes. Stopping it stops the running child; later ones never start.
class Sequence final : public Action {
public:
    /// Null entries are skipped.
    static std::shared_ptr<Sequence> create(std::vector<ActionPtr> actions);
    explicit Sequence(std::vector<ActionPtr> actions);
    void start(Node* target) override;
    void update(float progress) override;
    void stop() override;
    ActionPtr clone() const override;

private:
    std::vector<ActionPtr> actions_;
    std::vector<float> startSeconds_;
    std::size_t current_ = 0;
    bool currentStarted_ = false;
};

/// Children together; duration = the longest. Each child ends (update(1), stop) when its own
/// duration is reached.
class Spawn final : public Action {
public:
    static std::shared_ptr<Spawn> create(std::vector<ActionPtr> actions);
    explicit Spawn(std::vector<ActionPtr> actions);
    void start(Node* target) override;
    void update(float progress) override;
    void stop() override;
    ActionPtr clone() const override;

private:
    std::vector<ActionPtr> actions_;
    std::vector<char> finished_; // sized once: starting a round allocates nothing
};

/// Runs `inner` `times` rounds; each round restarts it (its start hook runs again).
class Repeat final : public Action {
public:
    static std::shared_ptr<Repeat> create(ActionPtr inner, unsigned times);
    Repeat(ActionPtr inner, unsigned times);
    void start(Node* target) override;
    void update(float progress) override;
    void stop() override;
    ActionPtr clone() const override;

private:
    ActionPtr inner_;
    unsigned times_;
    unsigned round_ = 0;
    bool innerRunning_ = false;
};

/// Restarts `inner` for ever, leftover time flowing into the next round. Never done; it
/// ends only when stopped. Do not put it inside a sequence, spawn or repeat.
class RepeatForever final : public Action {
public:
    static std::shared_ptr<RepeatForever> create(ActionPtr inner);
    explicit RepeatForever(ActionPtr inner);
    void start(Node* target) override;
    void step(float dtSeconds) override;
    bool isDone() const override { return false; }
    void stop() override;
    ActionPtr clone() const override;

private:
    ActionPtr inner_;
    float roundSeconds_ = 0;
    bool stepped_ = false;
};

/// Moves by `delta` points. Additive: each step adds only the change of its own progress to
/// the node's current position, so other moves made meanwhile survive.
class MoveBy final : public Action {
public:
    static std::shared_ptr<MoveBy> create(float durationSeconds, Vec2 delta);
    MoveBy(float durationSeconds, Vec2 delta) : Action(durationSeconds), delta_(delta) {}
    void start(Node* target) override;
    void update(float progress) override;
    ActionPtr clone() const override;

private:
    Vec2 delta_;
    float previous_ = 0;
};

/// Moves to `destination`: the delta is taken at start, then it behaves like MoveBy.
class MoveTo final : public Action {
public:
    static std::shared_ptr<MoveTo> create(float durationSeconds, Vec2 destination);
    MoveTo(float durationSeconds, Vec2 destination)
        : Action(durationSeconds), destination_(destination) {}
    void start(Node* target) override;
    void update(float progress) override;
    ActionPtr clone() const override;

private:
    Vec2 destination_;
    Vec2 delta_;
    float previous_ = 0;
};

/// Jumps by `delta` in `jumps` hops of `heightPoints`: y offset = height·4f(1 − f), with
/// f the fractional part of progress × jumps, plus the straight-line part. Additive.
class JumpBy final : public Action {
public:
    static std::shared_ptr<JumpBy> create(float durationSeconds, Vec2 delta, float heightPoints,
                                          int jumps);
    JumpBy(float durationSeconds, Vec2 delta, float heightPoints, int jumps);
    void start(Node* target) override;
    void update(float progress) override;
    ActionPtr clone() const override;

private:
    friend class JumpTo;
    Vec2 delta_;
    float height_;
    int jumps_;
    Vec2 previousOffset_;
};

/// Jumps to `destination`: the delta is taken at start, then it behaves like JumpBy.
class JumpTo final : public Action {
public:
    static std::shared_ptr<JumpTo> create(float durationSeconds, Vec2 destination,
                                          float heightPoints, int jumps);
    JumpTo(float durationSeconds, Vec2 destination, float heightPoints, int jumps);
    void start(Node* target) override;
    void update(float progress) override;
    ActionPtr clone() const override;

private:
    Vec2 destination_;
    JumpBy jump_;
};

/// Scales linearly from the scale at start to (scaleX, scaleY).
class ScaleTo final : public Action {
public:
    static std::shared_ptr<ScaleTo> create(float durationSeconds, float scale);
    static std::shared_ptr<ScaleTo> create(float durationSeconds, float scaleX, float scaleY);
    ScaleTo(float durationSeconds, float scaleX, float scaleY, bool relative = false);
    void start(Node* target) override;
    void update(float progress) override;
    ActionPtr clone() const override;

private:
    float endX_, endY_;
    bool relative_;
    float startX_ = 1, startY_ = 1, targetX_ = 1, targetY_ = 1;
};

/// Scales linearly from the scale at start to start × (factorX, factorY).
class ScaleBy {
public:
    static std::shared_ptr<ScaleTo> create(float durationSeconds, float factor);
    static std::shared_ptr<ScaleTo> create(float durationSeconds, float factorX, float factorY);
};

/// Turns by `degrees` (clockwise) relative to the rotation at start, linearly.
class RotateBy final : public Action {
public:
    static std::shared_ptr<RotateBy> create(float durationSeconds, float degrees);
    RotateBy(float durationSeconds, float degrees) : Action(durationSeconds), degrees_(degrees) {}
    void start(Node* target) override;
    void update(float progress) override;
    ActionPtr clone() const override;

private:
    float degrees_;
    float start_ = 0;
};

/// Turns linearly from the rotation at start to `degrees` (no wrap-around shortcut).
class RotateTo final : public Action {
public:
    static std::shared_ptr<RotateTo> create(float durationSeconds, float degrees);
    RotateTo(float durationSeconds, float degrees) : Action(durationSeconds), degrees_(degrees) {}
    void start(Node* target) override;
    void update(float progress) override;
    ActionPtr clone() const override;

private:
    float degrees_;
    float start_ = 0;
};

/// Fades linearly from the opacity at start to `opacity` (FadeIn: 255, FadeOut: 0).
class FadeTo final : public Action {
public:
    static std::shared_ptr<FadeTo> create(float durationSeconds, std::uint8_t opacity);
    FadeTo(float durationSeconds, std::uint8_t opacity) : Action(durationSeconds), end_(opacity) {}
    void start(Node* target) override;
    void update(float progress) override;
    ActionPtr clone() const override;

private:
    std::uint8_t end_;
    std::uint8_t start_ = 255;
};

/// Fade to opacity 255.
struct FadeIn {
    static std::shared_ptr<FadeTo> create(float durationSeconds);
};
/// Fade to opacity 0.
struct FadeOut {
    static std::shared_ptr<FadeTo> create(float durationSeconds);
};

/// Drives a ProgressTarget's percentage linearly from its value at start to `percent`.
/// A target that is not a ProgressTarget is left alone (one warning).
class ProgressTo final : public Action {
public:
    static std::shared_ptr<ProgressTo> create(float durationSeconds, float percent);
    ProgressTo(float durationSeconds, float percent) : Action(durationSeconds), end_(percent) {}
    void start(Node* target) override;
    void update(float progress) override;
    ActionPtr clone() const override;

private:
    float end_;
    float start_ = 0;
    ProgressTarget* bar_ = nullptr;
};

/// Instant: makes the node visible at its first step.
class Show final : public Action {
public:
    static std::shared_ptr<Show> create();
    void update(float progress) override;
    ActionPtr clone() const override;
};

/// Instant: hides the node at its first step.
class Hide final : public Action {
public:
    static std::shared_ptr<Hide> create();
    void update(float progress) override;
    ActionPtr clone() const override;
};

/// Instant: puts the node at `position` at its first step.
class Place final : public Action {
public:
    static std::shared_ptr<Place> create(Vec2 position);
    explicit Place(Vec2 position) : position_(position) {}
    void update(float progress) override;
    ActionPtr clone() const override;

private:
    Vec2 position_;
};

/// Instant: removes the node from its parent with clean-up at its first step.
class RemoveSelf final : public Action {
public:
    static std::shared_ptr<RemoveSelf> create();
    void update(float progress) override;
    ActionPtr clone() const override;
};

/// Instant: calls `function` at its first step (with the node it runs on).
class CallFunction final : public Action {
public:
    static std::shared_ptr<CallFunction> create(std::function<void()> function);
    static std::shared_ptr<CallFunction> create(std::function<void(Node* target)> function);
    explicit CallFunction(std::function<void(Node*)> function) : function_(std::move(function)) {}
    void start(Node* target) override;
    void update(float progress) override;
    ActionPtr clone() const override;

private:
    std::function<void(Node*)> function_;
    bool called_ = false;
};

/// Follows a cardinal spline through `points` (design points in the parent's space) over the
/// duration with `tension` (1 = straight segments easing out and in). Every segment gets the
/// same share of the time. Additive like MoveBy: the node moves by path(progress) − points[0]
/// from where it stands at start. Fewer than two points moves nothing.
class CardinalSplineTo final : public Action {
public:
    static std::shared_ptr<CardinalSplineTo> create(float durationSeconds, std::vector<Vec2> points,
                                                    float tension);
    CardinalSplineTo(float durationSeconds, std::vector<Vec2> points, float tension);
    void start(Node* target) override;
    void update(float progress) override;
    ActionPtr clone() const override;
    /// The path point at progress 0…1 (for tests and previews).
    Vec2 pointAt(float progress) const;

private:
    std::vector<Vec2> points_;
    float tension_;
    Vec2 previous_;
};

/// Shows pictures one after another on a Sprite: frame i from i × delay within each loop,
/// duration = frames × delay × loops; the last frame stays at the end. A frame change
/// replaces image and content size, keeping anchor, position and flip. A non-Sprite target
/// is left alone (one warning).
class FrameAnimation final : public Action {
public:
    /// Frames by picture file name, loaded through the PictureCache when created (missing
    /// files become empty pictures).
    static std::shared_ptr<FrameAnimation> create(const std::vector<std::string>& fileNames,
                                                  float delayPerFrameSeconds, unsigned loops = 1);
    FrameAnimation(std::vector<ImagePtr> frames, std::vector<std::string> names,
                   float delayPerFrameSeconds, unsigned loops);
    void start(Node* target) override;
    void update(float progress) override;
    ActionPtr clone() const override;

private:
    std::vector<ImagePtr> frames_;
    std::vector<std::string> names_;
    float delayPerFrame_;
    unsigned loops_;
    Sprite* sprite_ = nullptr;
    std::size_t shown_ = 0;
    bool anyShown_ = false;
};

/// The easing curves actions can be bent with.
enum class EaseCurve { BackIn, BackOut, BackInOut, BounceIn, BounceOut, ElasticInOut };

/// The eased progress for `t` ∈ [0, 1]. `period` is used by ElasticInOut only (0.45 when 0).
float easeProgress(EaseCurve curve, float t, float period = 0);

/// Wraps an action and bends its progress with a curve; duration = the inner one's.
class Ease final : public Action {
public:
    /// `period` for ElasticInOut (0 = the default 0.45).
    static std::shared_ptr<Ease> create(ActionPtr inner, EaseCurve curve, float period = 0);
    Ease(ActionPtr inner, EaseCurve curve, float period);
    void start(Node* target) override;
    void update(float progress) override;
    void stop() override;
    ActionPtr clone() const override;

private:
    ActionPtr inner_;
    EaseCurve curve_;
    float period_;
};

} // namespace engine
