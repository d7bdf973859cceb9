// The application object: owns the clock and drives the director one fixed 1/60 s frame at a
// time. The window runner ticks it in real time; headless runs and tests tick it on demand,
// inject touches, go to the background and dump the node tree.
#pragma once

#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Touch.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// One per process at a time. Creating it resets the director and scheduler to a clean
/// state; destroying it ends the director (every scene exits with full clean-up).
class Application {
public:
    /// `designSize` in points (1024 × 768 landscape, 768 × 1024 portrait).
    explicit Application(Size designSize = {1024, 768});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    Director& director() { return Director::shared(); }
    /// Runs the first scene; it enters at the next frame.
    void runWithScene(ScenePtr scene);

    /// One frame: stamps the event log with the frame's time, runs the tick (unless in the
    /// background) and draws when a renderer draws every frame. Time then moves on 1/60 s.
    void tick();
    /// `frames` frames.
    void advanceFrames(int frames);
    /// `seconds` rounded to whole frames.
    void advanceSeconds(double seconds);
    /// Simulated seconds since start (frames × 1/60).
    double timeSeconds() const;
    /// Frames run since start.
    std::int64_t frameCount() const { return frames_; }

    /// Queues a touch phase for touch `id` at design point `location`; it is dispatched at the
    /// next frame. Records a `touch` event now.
    void injectTouch(TouchPhase phase, Vec2 location, int id = 0);
    /// Queues a back-key press for the next frame.
    void injectBackKey();

    /// Stops the tick loop: frames pass without update or draw (actions and timers frozen).
    /// Coming from the foreground, it first calls every background listener, in the order
    /// they were added.
    void enterBackground();
    /// Adds `listener`, called on the main thread each time the application goes to the
    /// background, before it returns: the last moment to put on disk what the system may
    /// lose by ending a process in the background. Kept as long as the application.
    void onEnterBackground(std::function<void()> listener);
    /// Resumes; the first tick after it gets one frame interval as dt.
    void enterForeground();
    bool isInBackground() const { return background_; }

    /// Attaches the drawing backend (not owned; null detaches). With `drawEveryFrame` each
    /// tick draws; otherwise only drawFrame() does (headless: when a frame is needed).
    void setRenderer(Renderer* renderer, bool drawEveryFrame);
    Renderer* renderer() const { return renderer_; }
    /// Draws the current frame into the attached renderer (nothing when none).
    void drawFrame();

    /// Runs `task` on the main thread at step 5 of the next tick. Safe from any thread.
    void post(std::function<void()> task) { director().post(std::move(task)); }

    /// First node of the running scene (depth first, drawing order) with this name / tag;
    /// null when none.
    NodePtr findNodeByName(const std::string& name) const;
    NodePtr findNodeByTag(int tag) const;

    /// The running scene's tree as JSON (fields: type, tag, name, file, x, y, z, sx, sy,
    /// rotation, opacity, visible, actions, box {x, y, w, h in scene points}, a text label's
    /// text, children); "null" when no scene runs.
    std::string treeJson() const;

private:
    std::int64_t frames_ = 0;
    bool background_ = false;
    std::vector<std::function<void()>> backgroundListeners_;
    Renderer* renderer_ = nullptr;
    bool drawEveryFrame_ = false;
};

/// `root`'s subtree as the tree-dump JSON (see Application::treeJson).
std::string nodeTreeJson(const Node& root);

} // namespace engine
