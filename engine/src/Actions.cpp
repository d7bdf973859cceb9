// The action catalogue. Composites drive their children by time mapped from their own
// progress, and check after every child call whether that call stopped them (a child may
// remove the node or stop all its actions), so nothing runs on after a stop.
#include "engine/Actions.h"

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// A repeat-for-ever has no end to wait for, so inside a composite it would do nothing.
void warnIfEndless(const ActionPtr& action) {
    // The cast gives null for a null pointer, so Repeat can pass an empty inner action here
    // without testing it first.
    if (dynamic_cast<const RepeatForever*>(action.get()))
        logOnce("composite:forever",
                "warning: a repeat-for-ever inside a sequence, spawn or repeat never runs");
}

// Keeps the order of the remaining children. Sequence and Spawn store this result, which is why
// their loops call through each child without a null check.
std::vector<ActionPtr> withoutNulls(std::vector<ActionPtr> actions) {
    actions.erase(std::remove(actions.begin(), actions.end(), nullptr), actions.end());
    for (const ActionPtr& action : actions)
        warnIfEndless(action);
    return actions;
}

// Skips nulls itself because Sequence calls it for the base-class initialiser, which runs before
// withoutNulls has cleaned the list. Lengths 1, null and 2 give 3.
float totalSeconds(const std::vector<ActionPtr>& actions) {
    float sum = 0;
    for (const ActionPtr& a : actions)
        if (a)
            sum += a->durationSeconds();
    return sum;
}

// Spawn lasts as long as its slowest child: lengths 1, null and 3 give 3. An empty list gives 0.
// Nulls are skipped for the same reason as in totalSeconds.
float longestSeconds(const std::vector<ActionPtr>& actions) {
    float longest = 0;
    for (const ActionPtr& a : actions)
        if (a)
            longest = std::max(longest, a->durationSeconds());
    return longest;
}

// Copies each child deeply. An action keeps its own target, clock and start values, so two
// composites sharing one child would overwrite each other's run. The list must hold no nulls.
std::vector<ActionPtr> cloneAll(const std::vector<ActionPtr>& actions) {
    std::vector<ActionPtr> copies;
    copies.reserve(actions.size());
    for (const ActionPtr& a : actions)
        copies.push_back(a->clone());
    return copies;
}

// True when `localSeconds` has reached the end of a child lasting `durationSeconds`.
bool reachedEnd(float localSeconds, float durationSeconds) {
    // A zero-length child counts as ended at local time 0. Callers therefore finish it with
    // update(1) and don't reach the division in fraction.
    return localSeconds + kActionTimeTolerance >= durationSeconds;
}

// The duration must be above zero, which callers ensure by asking reachedEnd first or testing it
// themselves. The clamp matters when a previous child ended within the tolerance, which leaves the
// next one a slightly negative local time, and when an easing curve sends progress below 0.
float fraction(float localSeconds, float durationSeconds) {
    return std::clamp(localSeconds / durationSeconds, 0.0f, 1.0f);
}

// Additive moves: only the change of progress since the last step is applied, to the
// node's current position, so moves made by others meanwhile survive.
void moveByProgress(Node* target, Vec2 delta, float& previous, float progress) {
    // With a delta of 100, going from progress 0.25 to 0.5 adds 25 to wherever the node now
    // stands. Falling progress, as some easing curves produce, gives a negative share and moves
    // the node back.
    target->setPosition(target->position() + delta * (progress - previous));
    previous = progress;
}

// The same for paths: the node moves by the change of its offset along the path.
void moveAlongPath(Node* target, Vec2 offset, Vec2& previous) {
    // The previous offset must be reset at each start, or the first step would jump by the
    // distance left over from the last run.
    target->setPosition(target->position() + (offset - previous));
    previous = offset;
}

// Easing can push progress past 1 or below 0. A fade from 0 to 255 at progress 1.1 gives about
// 280, which would wrap round in eight bits without the clamp.
std::uint8_t toOpacity(float value) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

} // namespace

// --- Delay -----------------------------------------------------------------------------------

std::shared_ptr<Delay> Delay::create(float durationSeconds) {
    return std::make_shared<Delay>(durationSeconds);
}

ActionPtr Delay::clone() const {
    return create(durationSeconds());
}

// --- Sequence --------------------------------------------------------------------------------

std::shared_ptr<Sequence> Sequence::create(std::vector<ActionPtr> actions) {
    return std::make_shared<Sequence>(std::move(actions));
}

// The base class reads the list before it is moved into actions_, since bases are initialised
// first. The loop then records when each child begins: lengths 1, 0 and 2 give starts 0, 1 and 1.
Sequence::Sequence(std::vector<ActionPtr> actions)
    : Action(totalSeconds(actions)), actions_(withoutNulls(std::move(actions))) {
    float at = 0;
    for (const ActionPtr& a : actions_) {
        startSeconds_.push_back(at);
        at += a->durationSeconds();
    }
}

// No child starts here. The first one starts in the first update and the others when their turn
// comes, so a MoveTo later in the list measures from where the earlier children left the node.
void Sequence::start(Node* target) {
    Action::start(target);
    current_ = 0;
    currentStarted_ = false;
}

// One call may finish several children, so a long tick skips none. With lengths 1, 0 and 2 and a
// time of 1.5, the first child is completed, the second starts and completes, and the third starts
// and gets fraction 0.25. Within a run current_ never goes back, so progress that falls again
// doesn't revive a finished child.
void Sequence::update(float progress) {
    const float time = progress * durationSeconds();
    while (current_ < actions_.size()) {
        Action& child = *actions_[current_];
        if (!currentStarted_) {
            // Set before the call, so that if the child's start stops this sequence, stop() sees
            // the child as started and stops it too.
            currentStarted_ = true;
            child.start(target());
            if (!isRunning())
                return;
        }
        const float local = time - startSeconds_[current_];
        if (!reachedEnd(local, child.durationSeconds())) {
            child.update(fraction(local, child.durationSeconds()));
            return;
        }
        // The child gets exactly 1 whatever the tick length, so it lands on its end value before
        // the next child reads the node.
        child.update(1);
        if (!isRunning())
            return;
        // Reached only while the sequence still runs. If the update stopped it, stop() has already
        // stopped this child and moved current_ to the end.
        child.stop();
        ++current_;
        currentStarted_ = false;
    }
}

void Sequence::stop() {
    // At most one child is active at a time, and it is stopped only if its start was called.
    // Children before it were stopped in update, and those after it haven't begun.
    if (current_ < actions_.size() && currentStarted_)
        actions_[current_]->stop();
    currentStarted_ = false;
    // Ends the loop in update for good until the next start, and makes a second stop() pass over
    // the children.
    current_ = actions_.size();
    Action::stop();
}

ActionPtr Sequence::clone() const {
    return create(cloneAll(actions_));
}

// --- Spawn -----------------------------------------------------------------------------------

std::shared_ptr<Spawn> Spawn::create(std::vector<ActionPtr> actions) {
    return std::make_shared<Spawn>(std::move(actions));
}

// finished_ takes its size from actions_, so actions_ must be declared before it in the class. All
// flags begin at 1, meaning there is nothing to stop before the first start.
Spawn::Spawn(std::vector<ActionPtr> actions)
    : Action(longestSeconds(actions)), actions_(withoutNulls(std::move(actions))),
      finished_(actions_.size(), 1) {}

// Flags are first all set to 1 and then cleared one by one as children start. If the second of
// three children stops the spawn from its start, stop() reaches the first two and leaves the
// third, which never began, alone.
void Spawn::start(Node* target) {
    Action::start(target);
    std::fill(finished_.begin(), finished_.end(), 1);
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        finished_[i] = 0;
        actions_[i]->start(target);
        if (!isRunning())
            return;
    }
}

// The children share one clock, measured in seconds and not in progress, so shorter ones end
// early. With lengths 1 and 3 at progress 0.5 the time is 1.5: the first child gets 1 and is
// stopped, the second gets 0.5.
void Spawn::update(float progress) {
    const float time = progress * durationSeconds();
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i])
            continue;
        Action& child = *actions_[i];
        if (!reachedEnd(time, child.durationSeconds())) {
            child.update(fraction(time, child.durationSeconds()));
        } else {
            child.update(1);
            if (!isRunning())
                return;
            // Marked before the child is stopped, so a stop() of the whole spawn made during that
            // call doesn't stop the same child twice.
            finished_[i] = 1;
            child.stop();
        }
        if (!isRunning())
            return;
    }
}

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (!finished_[i]) {
            // As in update, the flag goes first, so a nested stop() passes over this child.
            finished_[i] = 1;
            actions_[i]->stop();
        }
    }
    Action::stop();
}

ActionPtr Spawn::clone() const {
    return create(cloneAll(actions_));
}

// --- Repeat ----------------------------------------------------------------------------------

std::shared_ptr<Repeat> Repeat::create(ActionPtr inner, unsigned times) {
    return std::make_shared<Repeat>(std::move(inner), times);
}

// A null inner action forces times_ to 0, so the loops below never touch inner_. Because times_
// tests inner_, the class must declare inner_ first. An inner length of 0.5 repeated 4 times lasts
// 2 seconds.
Repeat::Repeat(ActionPtr inner, unsigned times)
    : Action(inner ? inner->durationSeconds() * static_cast<float>(times) : 0),
      inner_(std::move(inner)), times_(inner_ ? times : 0) {
    warnIfEndless(inner_);
}

// Unlike Sequence, the first round starts here at once; later rounds start inside update.
void Repeat::start(Node* target) {
    Action::start(target);
    round_ = 0;
    innerRunning_ = false;
    if (times_ > 0) {
        // Set before the start call so that a stop() made from within it also reaches the inner
        // action.
        innerRunning_ = true;
        inner_->start(target);
    }
}

// Finishes as many rounds as the time covers. For an inner length of 0.5 and 4 rounds, progress
// 0.6 is time 1.2: two rounds are done and the third gets local time 0.2, a fraction of 0.4. An
// instant inner action runs all its rounds in one update.
void Repeat::update(float progress) {
    const float roundSeconds = inner_ ? inner_->durationSeconds() : 0;
    const float time = progress * durationSeconds();
    while (round_ < times_) {
        if (!innerRunning_) {
            innerRunning_ = true;
            inner_->start(target());
            if (!isRunning())
                return;
        }
        // Computed from the round number instead of by repeated subtraction, so rounding errors
        // don't pile up over many rounds.
        const float local = time - static_cast<float>(round_) * roundSeconds;
        if (!reachedEnd(local, roundSeconds)) {
            inner_->update(fraction(local, roundSeconds));
            return;
        }
        inner_->update(1);
        if (!isRunning())
            return;
        // Cleared before stopping, so stop() called from inside the inner action's stop doesn't
        // stop it again.
        innerRunning_ = false;
        inner_->stop();
        ++round_;
    }
}

void Repeat::stop() {
    if (innerRunning_) {
        innerRunning_ = false;
        inner_->stop();
    }
    Action::stop();
}

ActionPtr Repeat::clone() const {
    return create(inner_ ? inner_->clone() : nullptr, times_);
}

// --- RepeatForever ---------------------------------------------------------------------------

std::shared_ptr<RepeatForever> RepeatForever::create(ActionPtr inner) {
    return std::make_shared<RepeatForever>(std::move(inner));
}

RepeatForever::RepeatForever(ActionPtr inner) : inner_(std::move(inner)) {}

// Starts the inner action straight away. With a null inner action, step does nothing.
void RepeatForever::start(Node* target) {
    Action::start(target);
    roundSeconds_ = 0;
    stepped_ = false;
    if (inner_)
        inner_->start(target);
}

// Replaces the shared step because there is no total duration to divide by. The first step adds no
// time, as in Action::step. With an inner length of 1 and 2.25 seconds gathered, two rounds
// complete and restart, and the third gets 0.25.
void RepeatForever::step(float dtSeconds) {
    if (!inner_)
        return;
    if (stepped_)
        roundSeconds_ += dtSeconds;
    stepped_ = true;
    const float duration = inner_->durationSeconds();
    // An instant inner action runs once per step, never in a loop within one step.
    bool once = true;
    while (reachedEnd(roundSeconds_, duration) && (duration > 0 || once)) {
        once = false;
        inner_->update(1);
        if (!isRunning())
            return;
        // Stopping and starting again makes the inner action take fresh start values. A MoveBy
        // therefore carries on from where the last round left the node.
        inner_->stop();
        // The surplus goes to the next round, so the loop doesn't drift against the clock. The
        // maximum removes the tiny negative rest when a round ended within the tolerance.
        roundSeconds_ = std::max(0.0f, roundSeconds_ - duration);
        inner_->start(target());
        if (!isRunning())
            return;
    }
    // A zero length would divide by zero in fraction, and the loop has already run an instant
    // action for this step.
    if (duration > 0)
        inner_->update(fraction(roundSeconds_, duration));
}

// The inner action may already be stopped, for instance when this is called between a round's stop
// and its restart.
void RepeatForever::stop() {
    if (inner_ && inner_->isRunning())
        inner_->stop();
    Action::stop();
}

ActionPtr RepeatForever::clone() const {
    return create(inner_ ? inner_->clone() : nullptr);
}

// --- Moves -----------------------------------------------------------------------------------

std::shared_ptr<MoveBy> MoveBy::create(float durationSeconds, Vec2 delta) {
    return std::make_shared<MoveBy>(durationSeconds, delta);
}

// Resetting the progress already applied lets the same action run again and move by the full
// delta.
void MoveBy::start(Node* target) {
    Action::start(target);
    previous_ = 0;
}

void MoveBy::update(float progress) {
    moveByProgress(target(), delta_, previous_, progress);
}

ActionPtr MoveBy::clone() const {
    return create(durationSeconds(), delta_);
}

std::shared_ptr<MoveTo> MoveTo::create(float durationSeconds, Vec2 destination) {
    return std::make_shared<MoveTo>(durationSeconds, destination);
}

// The distance is measured once, at the start. Moves that others make during the run are added on
// top, so they shift the end point too.
void MoveTo::start(Node* target) {
    Action::start(target);
    delta_ = destination_ - target->position();
    previous_ = 0;
}

void MoveTo::update(float progress) {
    moveByProgress(target(), delta_, previous_, progress);
}

// Passes the destination, not the measured delta_, so the copy measures from its own node when it
// starts.
ActionPtr MoveTo::clone() const {
    return create(durationSeconds(), destination_);
}

// --- Jumps -----------------------------------------------------------------------------------

std::shared_ptr<JumpBy> JumpBy::create(float durationSeconds, Vec2 delta, float heightPoints,
                                       int jumps) {
    return std::make_shared<JumpBy>(durationSeconds, delta, heightPoints, jumps);
}

// A negative jump count becomes 0, which leaves a straight move without hops.
JumpBy::JumpBy(float durationSeconds, Vec2 delta, float heightPoints, int jumps)
    : Action(durationSeconds), delta_(delta), height_(heightPoints), jumps_(std::max(0, jumps)) {}

void JumpBy::start(Node* target) {
    Action::start(target);
    previousOffset_ = {};
}

// The fraction f runs from 0 to 1 within each hop, and 4f(1 - f) is a parabola that is 0 at both
// ends and 1 in the middle. Two jumps of height 50 at progress 0.25 give hops 0.5, f 0.5 and the
// full 50. At progress 1 f is 0, so the node ends exactly on the delta.
void JumpBy::update(float progress) {
    const float hops = progress * static_cast<float>(jumps_);
    const float f = hops - std::floor(hops);
    moveAlongPath(target(), delta_ * progress + Vec2{0, height_ * 4 * f * (1 - f)},
                  previousOffset_);
}

ActionPtr JumpBy::clone() const {
    return create(durationSeconds(), delta_, height_, jumps_);
}

std::shared_ptr<JumpTo> JumpTo::create(float durationSeconds, Vec2 destination, float heightPoints,
                                       int jumps) {
    return std::make_shared<JumpTo>(durationSeconds, destination, heightPoints, jumps);
}

// The inner jump is built with an empty delta because the distance isn't known until a node is
// given.
JumpTo::JumpTo(float durationSeconds, Vec2 destination, float heightPoints, int jumps)
    : Action(durationSeconds), destination_(destination),
      jump_(durationSeconds, {}, heightPoints, jumps) {}

// The delta must be filled in before jump_ is used. jump_ needs its own start as well, since its
// update moves its own target and resumes from its own previous offset.
void JumpTo::start(Node* target) {
    Action::start(target);
    jump_.delta_ = destination_ - target->position();
    jump_.start(target);
}

// The progress is handed straight over; jump_ is never stepped, so its own clock stays unused.
void JumpTo::update(float progress) {
    jump_.update(progress);
}

ActionPtr JumpTo::clone() const {
    return create(durationSeconds(), destination_, jump_.height_, jump_.jumps_);
}

// --- Scale and rotation ----------------------------------------------------------------------

std::shared_ptr<ScaleTo> ScaleTo::create(float durationSeconds, float scale) {
    return create(durationSeconds, scale, scale);
}

std::shared_ptr<ScaleTo> ScaleTo::create(float durationSeconds, float scaleX, float scaleY) {
    return std::make_shared<ScaleTo>(durationSeconds, scaleX, scaleY);
}

ScaleTo::ScaleTo(float durationSeconds, float scaleX, float scaleY, bool relative)
    : Action(durationSeconds), endX_(scaleX), endY_(scaleY), relative_(relative) {}

// The given values stay untouched and the goal is worked out anew at each start. From scale 2 with
// a value of 1.5, the goal is 1.5 if absolute and 3 if relative. Repeating a relative scale
// therefore multiplies each round.
void ScaleTo::start(Node* target) {
    Action::start(target);
    startX_ = target->scaleX();
    startY_ = target->scaleY();
    targetX_ = relative_ ? startX_ * endX_ : endX_;
    targetY_ = relative_ ? startY_ * endY_ : endY_;
}

void ScaleTo::update(float progress) {
    target()->setScaleX(startX_ + (targetX_ - startX_) * progress);
    target()->setScaleY(startY_ + (targetY_ - startY_) * progress);
}

// Builds the object directly because create has no parameter for the relative flag.
ActionPtr ScaleTo::clone() const {
    return std::make_shared<ScaleTo>(durationSeconds(), endX_, endY_, relative_);
}

std::shared_ptr<ScaleTo> ScaleBy::create(float durationSeconds, float factor) {
    return create(durationSeconds, factor, factor);
}

// There is no separate running class for this: the result is a ScaleTo with the relative flag set.
std::shared_ptr<ScaleTo> ScaleBy::create(float durationSeconds, float factorX, float factorY) {
    return std::make_shared<ScaleTo>(durationSeconds, factorX, factorY, true);
}

std::shared_ptr<RotateBy> RotateBy::create(float durationSeconds, float degrees) {
    return std::make_shared<RotateBy>(durationSeconds, degrees);
}

void RotateBy::start(Node* target) {
    Action::start(target);
    start_ = target->rotation();
}

// Sets the angle from the stored start instead of adding a change, so a rotation made by others
// during the run is overwritten, unlike with the moves.
void RotateBy::update(float progress) {
    target()->setRotation(start_ + degrees_ * progress);
}

ActionPtr RotateBy::clone() const {
    return create(durationSeconds(), degrees_);
}

std::shared_ptr<RotateTo> RotateTo::create(float durationSeconds, float degrees) {
    return std::make_shared<RotateTo>(durationSeconds, degrees);
}

void RotateTo::start(Node* target) {
    Action::start(target);
    start_ = target->rotation();
}

// Interpolates the plain numbers and doesn't look for the shorter way round: from 350 to 10 it
// turns back through 340 degrees.
void RotateTo::update(float progress) {
    target()->setRotation(start_ + (degrees_ - start_) * progress);
}

ActionPtr RotateTo::clone() const {
    return create(durationSeconds(), degrees_);
}

// --- Fades and progress ----------------------------------------------------------------------

std::shared_ptr<FadeTo> FadeTo::create(float durationSeconds, std::uint8_t opacity) {
    return std::make_shared<FadeTo>(durationSeconds, opacity);
}

void FadeTo::start(Node* target) {
    Action::start(target);
    start_ = target->opacity();
}

void FadeTo::update(float progress) {
    target()->setOpacity(toOpacity(start_ + (float(end_) - float(start_)) * progress));
}

ActionPtr FadeTo::clone() const {
    return create(durationSeconds(), end_);
}

std::shared_ptr<FadeTo> FadeIn::create(float durationSeconds) {
    return FadeTo::create(durationSeconds, 255);
}

std::shared_ptr<FadeTo> FadeOut::create(float durationSeconds) {
    return FadeTo::create(durationSeconds, 0);
}

std::shared_ptr<ProgressTo> ProgressTo::create(float durationSeconds, float percent) {
    return std::make_shared<ProgressTo>(durationSeconds, percent);
}

// A node that is no progress target leaves bar_ null. The action still takes its full time then,
// so a sequence around it keeps its timing, but update changes nothing.
void ProgressTo::start(Node* target) {
    Action::start(target);
    bar_ = dynamic_cast<ProgressTarget*>(target);
    if (!bar_) {
        logOnce("ProgressTo:target", "warning: a progress action runs on a node without a bar");
        return;
    }
    start_ = bar_->percentage();
}

void ProgressTo::update(float progress) {
    if (bar_)
        bar_->setPercentage(start_ + (end_ - start_) * progress);
}

ActionPtr ProgressTo::clone() const {
    return create(durationSeconds(), end_);
}

// --- Instant steps ---------------------------------------------------------------------------

std::shared_ptr<Show> Show::create() {
    return std::make_shared<Show>();
}
// The change is made in update and not in start. Giving the same value again does no harm, so no
// guard is needed here, in contrast to CallFunction.
void Show::update(float) {
    target()->setVisible(true);
}
ActionPtr Show::clone() const {
    return create();
}

std::shared_ptr<Hide> Hide::create() {
    return std::make_shared<Hide>();
}
void Hide::update(float) {
    target()->setVisible(false);
}
ActionPtr Hide::clone() const {
    return create();
}

std::shared_ptr<Place> Place::create(Vec2 position) {
    return std::make_shared<Place>(position);
}
void Place::update(float) {
    target()->setPosition(position_);
}
ActionPtr Place::clone() const {
    return create(position_);
}

std::shared_ptr<RemoveSelf> RemoveSelf::create() {
    return std::make_shared<RemoveSelf>();
}
// This can stop the very composite that is running it, one reason why composites test isRunning
// after a child's update.
void RemoveSelf::update(float) {
    target()->removeFromParent(true);
}
ActionPtr RemoveSelf::clone() const {
    return create();
}

// The empty test sits inside the wrapper because the wrapper itself is never empty, so the check
// in update would not catch an empty function.
std::shared_ptr<CallFunction> CallFunction::create(std::function<void()> function) {
    return create([function = std::move(function)](Node*) {
        if (function)
            function();
    });
}

std::shared_ptr<CallFunction> CallFunction::create(std::function<void(Node*)> function) {
    return std::make_shared<CallFunction>(std::move(function));
}

// Clearing the flag at each start gives one call per round when the action is repeated.
void CallFunction::start(Node* target) {
    Action::start(target);
    called_ = false;
}

void CallFunction::update(float) {
    if (called_)
        return;
    // Set before the call, so a function that leads back into this update isn't called a second
    // time. The call comes last because it may stop this action.
    called_ = true;
    if (function_)
        function_(target());
}

ActionPtr CallFunction::clone() const {
    return create(function_);
}

// --- Cardinal spline -------------------------------------------------------------------------

std::shared_ptr<CardinalSplineTo>
CardinalSplineTo::create(float durationSeconds, std::vector<Vec2> points, float tension) {
    return std::make_shared<CardinalSplineTo>(durationSeconds, std::move(points), tension);
}

CardinalSplineTo::CardinalSplineTo(float durationSeconds, std::vector<Vec2> points, float tension)
    : Action(durationSeconds), points_(std::move(points)), tension_(tension) {}

// Progress outside 0 to 1 gives the first or last point, so an easing overshoot doesn't leave the
// path. Three points at progress 0.75 give scaled 1.5, hence segment 1 and t 0.5. The limit of
// last - 1 catches a product that rounds up to last.
Vec2 CardinalSplineTo::pointAt(float progress) const {
    if (points_.empty())
        return {};
    const int last = static_cast<int>(points_.size()) - 1;
    if (last == 0 || progress <= 0)
        return points_.front();
    if (progress >= 1)
        return points_.back();
    // Every segment gets the same share of the time, whatever its length.
    const float scaled = progress * static_cast<float>(last);
    const int segment = std::min(static_cast<int>(scaled), last - 1);
    const float t = scaled - static_cast<float>(segment);
    // At the ends of the path the missing neighbour is replaced by the end point itself, so index
    // -1 reads point 0.
    const auto at = [&](int i) {
        return points_[static_cast<std::size_t>(std::clamp(i, 0, last))];
    };
    const Vec2 p0 = at(segment - 1), p1 = at(segment), p2 = at(segment + 1), p3 = at(segment + 2);
    // The tangents are scaled by tension: 0 gives half the distance between the neighbours, a
    // Catmull-Rom curve, and 1 gives no tangent at all.
    const float k = (1 - tension_) / 2;
    const Vec2 m1 = (p2 - p0) * k, m2 = (p3 - p1) * k;
    const float t2 = t * t, t3 = t2 * t;
    // The cubic Hermite blend gives p1 at t 0 and p2 at t 1. Neighbouring segments compute the
    // same tangent at their shared point, so the path doesn't kink there.
    return p1 * (2 * t3 - 3 * t2 + 1) + m1 * (t3 - 2 * t2 + t) + p2 * (-2 * t3 + 3 * t2) +
           m2 * (t3 - t2);
}

// The node moves by differences from the first point, so it follows the path's shape from wherever
// it stands.
void CardinalSplineTo::start(Node* target) {
    Action::start(target);
    previous_ = pointAt(0);
}

void CardinalSplineTo::update(float progress) {
    moveAlongPath(target(), pointAt(progress), previous_);
}

ActionPtr CardinalSplineTo::clone() const {
    return create(durationSeconds(), points_, tension_);
}

// --- Frame animation -------------------------------------------------------------------------

std::shared_ptr<FrameAnimation> FrameAnimation::create(const std::vector<std::string>& fileNames,
                                                       float delayPerFrameSeconds, unsigned loops) {
    std::vector<ImagePtr> frames;
    frames.reserve(fileNames.size());
    for (const std::string& name : fileNames)
        frames.push_back(PictureCache::shared().get(name));
    return std::make_shared<FrameAnimation>(std::move(frames), fileNames, delayPerFrameSeconds,
                                            loops);
}

// The duration uses frames before the list is moved away. Four frames of 0.1 seconds in 2 loops
// last 0.8 seconds; a negative delay counts as 0.
FrameAnimation::FrameAnimation(std::vector<ImagePtr> frames, std::vector<std::string> names,
                               float delayPerFrameSeconds, unsigned loops)
    : Action(static_cast<float>(frames.size()) * std::max(0.0f, delayPerFrameSeconds) *
             static_cast<float>(loops)),
      frames_(std::move(frames)), names_(std::move(names)),
      delayPerFrame_(std::max(0.0f, delayPerFrameSeconds)), loops_(loops) {
    // Gives each frame a name entry, empty if none was supplied, so update can index both lists
    // alike.
    names_.resize(frames_.size());
}

void FrameAnimation::start(Node* target) {
    Action::start(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    anyShown_ = false;
    if (!sprite_)
        logOnce("FrameAnimation:target", "warning: a frame animation runs on a non-picture node");
}

void FrameAnimation::update(float progress) {
    if (!sprite_ || frames_.empty())
        return;
    const std::size_t last = frames_.size() - 1;
    // The default covers full progress and a zero delay. Without it, the end of the last loop
    // would wrap round to frame 0.
    std::size_t index = last;
    if (progress < 1 && delayPerFrame_ > 0) {
        const float loopSeconds = delayPerFrame_ * static_cast<float>(frames_.size());
        const float time = std::max(0.0f, progress) * durationSeconds();
        const float loopsDone = std::floor((time + kActionTimeTolerance) / loopSeconds);
        // The tolerance can count a loop slightly early and make the rest negative, and converting
        // a negative float to an unsigned index is undefined.
        const float local = std::max(0.0f, time - loopsDone * loopSeconds);
        index = std::min(last,
                         static_cast<std::size_t>((local + kActionTimeTolerance) / delayPerFrame_));
    }
    // Sets the picture only when the frame changes. After a start shown_ is stale, so anyShown_
    // forces the first one through.
    if (anyShown_ && index == shown_)
        return;
    anyShown_ = true;
    shown_ = index;
    sprite_->setPicture(frames_[index], names_[index]);
}

// The copy shares the loaded images and needs no new cache lookup.
ActionPtr FrameAnimation::clone() const {
    return std::make_shared<FrameAnimation>(frames_, names_, delayPerFrame_, loops_);
}

// --- Easing ----------------------------------------------------------------------------------

namespace {

// Four pieces of parabola with the same steepness. Since k equals d squared, each piece meets the
// next at exactly 1, and the low points between them are 0.75, 0.9375 and 0.984375.
float bounceOut(float t) {
    constexpr float k = 7.5625f, d = 2.75f;
    if (t < 1 / d)
        return k * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return k * t * t + 0.984375f;
}

} // namespace

// Expects t from 0 to 1, but the result may leave that range: BackIn at 0.5 gives about -0.088.
// Actions driven by Ease must cope with that, which is why opacity and child fractions are
// clamped.
float easeProgress(EaseCurve curve, float t, float period) {
    constexpr float s = 1.70158f;
    constexpr float twoPi = 6.28318530717958647692f;
    switch (curve) {
    case EaseCurve::BackIn:
        return t * t * ((s + 1) * t - s);
    case EaseCurve::BackOut: {
        const float u = t - 1;
        return u * u * ((s + 1) * u + s) + 1;
    }
    case EaseCurve::BackInOut: {
        // Each half runs its own curve on doubled time. Both give 0.5 at the middle, so they join
        // without a jump.
        constexpr float s2 = s * 1.525f;
        if (t < 0.5f) {
            const float w = 2 * t;
            return (w * w * ((s2 + 1) * w - s2)) / 2;
        }
        const float v = 2 * t - 2;
        return (v * v * ((s2 + 1) * v + s2)) / 2 + 1;
    }
    case EaseCurve::BounceIn:
        return 1 - bounceOut(1 - t);
    case EaseCurve::BounceOut:
        return bounceOut(t);
    case EaseCurve::ElasticInOut: {
        // The formula leaves a small remainder at both ends, so these are returned exactly and the
        // inner action finishes on its true end value.
        if (t == 0 || t == 1)
            return t;
        const float p = period > 0 ? period : 0.45f;
        // With a quarter-period shift the sine is -1 at w 0, and both branches then give 0.5, so
        // the halves meet.
        const float w = 2 * t - 1, q = p / 4;
        const float wave = std::sin((w - q) * twoPi / p);
        if (w < 0)
            return -0.5f * std::pow(2.0f, 10 * w) * wave;
        return 0.5f * std::pow(2.0f, -10 * w) * wave + 1;
    }
    }
    return t;
}

std::shared_ptr<Ease> Ease::create(ActionPtr inner, EaseCurve curve, float period) {
    return std::make_shared<Ease>(std::move(inner), curve, period);
}

// Easing bends the progress but not the length, so the inner duration is taken over unchanged.
Ease::Ease(ActionPtr inner, EaseCurve curve, float period)
    : Action(inner ? inner->durationSeconds() : 0), inner_(std::move(inner)), curve_(curve),
      period_(period) {}

void Ease::start(Node* target) {
    Action::start(target);
    if (inner_)
        inner_->start(target);
}

// Drives the inner action by progress alone. Its own step and clock aren't used, so it needs only
// start, update and stop.
void Ease::update(float progress) {
    if (inner_)
        inner_->update(easeProgress(curve_, progress, period_));
}

void Ease::stop() {
    if (inner_ && inner_->isRunning())
        inner_->stop();
    Action::stop();
}

ActionPtr Ease::clone() const {
    return create(inner_ ? inner_->clone() : nullptr, curve_, period_);
}

} // namespace engine
