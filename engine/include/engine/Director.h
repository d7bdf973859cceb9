// The director runs one scene at a time and carries out the tick: pending scene change,
// input, scheduler, scene stepper (physics), posted tasks. Scene changes happen only
// between ticks' steps, never in the middle of the caller.
#pragma once

#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Touch.h"
#include "engine/Types.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class InputDispatcher;

/// The process-wide director (one thread: every call but post() from the main thread).
class Director {
public:
    static Director& shared();

    /// Design area in points (1024 × 768 by default; 768 × 1024 for a portrait window).
    /// Layers and scenes created afterwards take it as their content size.
    void setDesignSize(Size size) { designSize_ = size; }
    Size designSize() const { return designSize_; }
    /// The fixed frame interval, 1/60 s.
    float frameIntervalSeconds() const { return frameInterval_; }
    /// Seconds ticked since the process began: the game's own clock, which stands still in
    /// the background and is never reset (not even by end()).
    double elapsedSeconds() const { return elapsed_; }

    /// Makes `scene` the first scene; it enters at the next tick (same as replaceScene(s, 0)).
    void runWithScene(ScenePtr scene);
    /// Replaces the running scene at the next tick. With `fadeSeconds` > 0: the new scene
    /// enters at once and runs beside the old one; the old is drawn under a black cover
    /// growing opaque for half the time, then the new under a cover fading out; input is
    /// dropped meanwhile; the old scene exits and is freed at the end. A replacement asked
    /// for during a fade is carried out when the fade ends. Null is ignored.
    /// The first replacement wins: once a scene has asked (from its touches, actions or
    /// timers; a call from outside them speaks for the running scene), its later requests
    /// are dropped with a log line. Use replaceSceneWith() where building the scene already
    /// does something (starts music, says a line).
    void replaceScene(ScenePtr scene, float fadeSeconds = 0);
    /// Like replaceScene(), but `build` runs only when the asking scene may still be
    /// replaced, so a dropped request builds nothing.
    void replaceSceneWith(const std::function<ScenePtr()>& build, float fadeSeconds = 0);
    /// True once the scene holding `node` has asked to be replaced: it opens nothing more (no
    /// scene, overlay, page or host call) while its sounds and pictures play on to its exit.
    /// False for a node in no scene.
    bool isLeaving(const Node& node) const;
    /// The scene the game is in: the incoming one from the start of a fade. Null before the
    /// first scene entered.
    Scene* runningScene() const { return running_.get(); }
    /// The scene on its way out during a fade, else null.
    Scene* outgoingScene() const { return outgoing_.get(); }
    /// True while a fade runs.
    bool isFading() const { return outgoing_ != nullptr; }

    /// One tick of `dtSeconds` (steps 1-5; drawing is separate).
    void tick(float dtSeconds);
    /// Step 6: draws the running scene(s) and the fade cover into a frame of `renderer`.
    void drawFrame(Renderer& renderer);

    /// Queues a touch phase (design points) for the next tick's input step. Odd sequences
    /// (a move for a finger that is not down, a second down) are tolerated.
    void queueTouch(TouchPhase phase, int id, Vec2 location);
    /// Queues a back-key press for the next tick.
    void queueBackKey();
    /// Runs `task` on the main thread at step 5 of the next tick. Safe from any thread.
    void post(std::function<void()> task);

    /// Exits every scene with full clean-up (stop hooks, timers, listeners) and frees them;
    /// drops pending scenes, input and tasks.
    void end();

    /// The touch dispatcher (engine internals).
    InputDispatcher& input() { return *input_; }

private:
    Director();
    ~Director();
    void beginScene(ScenePtr scene, float fadeSeconds);
    void enterScene(Scene& scene);
    void exitScene(ScenePtr scene);
    // The scene a request comes from: that of the node whose action, update or timer runs
    // now, else the running one.
    Scene* askingScene() const;
    // False when `asking` has already asked (the request is then logged and dropped).
    bool mayReplace(Scene* asking) const;

    Size designSize_{1024, 768};
    float frameInterval_ = 1.0f / 60.0f;
    ScenePtr running_, outgoing_, pending_;
    float pendingFade_ = 0;
    float fadeSeconds_ = 0, fadeElapsed_ = 0;
    double elapsed_ = 0;
    std::unique_ptr<InputDispatcher> input_;
    std::mutex tasksMutex_;
    std::vector<std::function<void()>> tasks_, runningTasks_;
};

} // namespace engine
