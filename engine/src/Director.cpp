// The director: the tick's order of work, scene changes between ticks, and the fade through
// black during which both scenes run and input is dropped.
#include "engine/Director.h"

#include "InputDispatcher.h"
#include "engine/Action.h"
#include "engine/EventLog.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"

#include <algorithm>

namespace engine {

Director& Director::shared() {
    // Never destroyed: nodes freed during static destruction still unregister here.
    static Director* director = new Director;
    return *director;
}

Director::Director() : input_(std::make_unique<InputDispatcher>()) {}

// Defined here, where InputDispatcher is a complete type, as the unique_ptr needs that to delete
// it.
Director::~Director() = default;

// The scene is not entered at once: like other changes it waits in pending_ for the next tick.
void Director::runWithScene(ScenePtr scene) {
    replaceScene(std::move(scene), 0);
}

// Only notes the request; tick() carries it out. The asking scene is marked as leaving, so its
// further requests are dropped. With no scene to mark, a later request simply replaces the pending
// one.
void Director::replaceScene(ScenePtr scene, float fadeSeconds) {
    if (!scene)
        return;
    Scene* asking = askingScene();
    if (!mayReplace(asking))
        return;
    if (asking)
        asking->leaving_ = true;
    pending_ = std::move(scene);
    pendingFade_ = std::max(0.0f, fadeSeconds);
}

void Director::replaceSceneWith(const std::function<ScenePtr()>& build, float fadeSeconds) {
    // Asked before build() runs, so a request that would be dropped costs no scene. replaceScene
    // asks again, so if build() itself requested a change, that one wins.
    if (build && mayReplace(askingScene()))
        replaceScene(build(), fadeSeconds);
}

bool Director::isLeaving(const Node& node) const {
    const Node* root = &node;
    while (root->parent())
        root = root->parent();
    const auto* scene = dynamic_cast<const Scene*>(root);
    return scene && scene->isLeaving();
}

// During a fade two scenes run, so the request is credited to the scene that holds the node being
// run by the scheduler. Outside such a call, or for a node in no scene, the running scene counts
// as the one asking.
Scene* Director::askingScene() const {
    if (Node* node = Scheduler::shared().currentNode()) {
        while (node->parent())
            node = node->parent();
        if (auto* scene = dynamic_cast<Scene*>(node))
            return scene;
    }
    return running_.get();
}

bool Director::mayReplace(Scene* asking) const {
    if (!asking || !asking->isLeaving())
        return true;
    log("scene change dropped: %s is already leaving", asking->rootLayerClassName().c_str());
    return false;
}

void Director::tick(float dtSeconds) {
    elapsed_ += dtSeconds;
    // 1. Scene changes.
    if (outgoing_) {
        fadeElapsed_ += dtSeconds;
        // The move empties outgoing_ before the scene's exit code runs, so the fade is already
        // over for that code and for the rest of this tick.
        if (fadeElapsed_ + kActionTimeTolerance >= fadeSeconds_)
            exitScene(std::move(outgoing_));
    }
    // A change requested during a fade waits until the old scene is gone; both can then happen in
    // the same tick.
    if (pending_ && !outgoing_)
        beginScene(std::move(pending_), pendingFade_);
    // 2. Input (dropped during a fade).
    if (outgoing_) {
        input_->dropQueued();
    } else {
        const ScenePtr scene = running_; // a handler may end the director meanwhile
        input_->dispatchQueued(scene.get());
    }
    // 3. Actions, updates, timers.
    Scheduler::shared().update(dtSeconds);
    // 4. Scene steppers (physics) of the scenes that run.
    for (const ScenePtr& scene : {running_, outgoing_})
        if (scene && scene->stepper())
            scene->stepper()->step(*scene, dtSeconds);
    // 5. Tasks posted from elsewhere.
    {
        // Tasks are taken over under the lock but run outside it, so a task may call post()
        // without deadlock. What it posts lands in tasks_ and runs next tick.
        std::lock_guard<std::mutex> lock(tasksMutex_);
        runningTasks_.swap(tasks_);
    }
    for (auto& task : runningTasks_)
        task();
    runningTasks_.clear();
}

void Director::beginScene(ScenePtr scene, float fadeSeconds) {
    // A fade needs a scene to fade from, so the first scene starts at once. With a fade the new
    // scene enters while the old one still runs; without one the old scene exits first.
    if (fadeSeconds > 0 && running_) {
        outgoing_ = std::move(running_);
        fadeSeconds_ = fadeSeconds;
        fadeElapsed_ = 0;
    } else if (running_) {
        exitScene(std::move(running_));
    }
    running_ = std::move(scene);
    enterScene(*running_);
}

void Director::enterScene(Scene& scene) {
    // Recorded before onEnter() so that the scene's line precedes those its own start-up writes.
    EventLog::shared().record("scene", {{"name", scene.rootLayerClassName()}});
    scene.onEnter();
}

void Director::exitScene(ScenePtr scene) {
    if (!scene)
        return;
    if (scene->isRunning())
        scene->onExit();
    scene->cleanup();
    // The last reference goes here: the whole tree is freed with it.
}

void Director::drawFrame(Renderer& renderer) {
    renderer.beginFrame({0, 0, 0, 255});
    if (outgoing_) {
        const float half = fadeSeconds_ / 2;
        const bool firstHalf = fadeElapsed_ < half;
        Scene* shown = firstHalf ? outgoing_.get() : running_.get();
        // The cover rises from 0 to 1 while the old scene shows, then falls back over the new one.
        // In a fade of 1 second both 0.25 and 0.75 give 0.5, hence an alpha of 128.
        const float cover = firstHalf ? fadeElapsed_ / half : 1 - (fadeElapsed_ - half) / half;
        if (shown)
            shown->visit(renderer);
        const float alpha = std::clamp(cover, 0.0f, 1.0f) * 255.0f + 0.5f;
        renderer.fillScreen({0, 0, 0, static_cast<std::uint8_t>(alpha)});
    } else if (running_) {
        running_->visit(renderer);
    }
    renderer.endFrame();
}

void Director::queueTouch(TouchPhase phase, int id, Vec2 location) {
    input_->queueTouch(phase, id, location);
}

void Director::queueBackKey() {
    input_->queueBackKey();
}

void Director::post(std::function<void()> task) {
    if (!task)
        return;
    std::lock_guard<std::mutex> lock(tasksMutex_);
    tasks_.push_back(std::move(task));
}

void Director::end() {
    pending_.reset();
    exitScene(std::move(outgoing_));
    exitScene(std::move(running_));
    input_->dropQueued();
    // Locked only after the scenes have exited: their exit code may call post(), and such tasks
    // are discarded here with the rest.
    std::lock_guard<std::mutex> lock(tasksMutex_);
    tasks_.clear();
}

} // namespace engine
