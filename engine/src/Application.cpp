// The application object: fixed 1/60 s frames on demand, input injection, background and
// foreground, and the node-tree dump the runner's `tree` command writes.
#include "engine/Application.h"

#include "InputDispatcher.h"
#include "engine/EventLog.h"
#include "engine/Label.h"
#include "engine/Scheduler.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

// Drives the engine one fixed frame at a time and lets a script inject input and look up or dump
// nodes. A tick stamps the event clock, runs the director and draws if a renderer is set to draw
// every frame, then counts the frame. That frame count is the only source of time, so equal
// numbers of ticks give equal times. Injected touches and back keys are queued with the director
// rather than handled in the call. Node searches and the tree dump both walk recursively from the
// running scene.
const char* phaseName(TouchPhase phase) {
    switch (phase) {
    case TouchPhase::Began:
        return "down";
    case TouchPhase::Moved:
        return "move";
    case TouchPhase::Ended:
        return "up";
    case TouchPhase::Cancelled:
        return "cancel";
    }
    // Reached only by a value outside the enum.
    return "down";
}

// Depth first in drawing order: the node, then its children.
template <typename Match> NodePtr findNode(const NodePtr& node, const Match& match) {
    // Testing the node before its children makes a parent win over a descendant that also matches,
    // and the root itself can be the result.
    if (match(*node))
        return node;
    for (const NodePtr& child : node->children())
        if (NodePtr found = findNode(child, match))
            return found;
    return nullptr;
}

// `toRoot` maps the node's own points into the dumped root's space.
nlohmann::ordered_json nodeJson(const Node& node, const Affine& toRoot) {
    // For a turned node this is the upright box around its four mapped corners, so it can be
    // larger than the content size.
    const Rect box = transformRect(toRoot, {{0, 0}, node.contentSize()});
    nlohmann::ordered_json json;
    json["type"] = node.className();
    json["tag"] = node.tag();
    json["name"] = node.name();
    json["file"] = node.fileName();
    json["x"] = node.position().x;
    json["y"] = node.position().y;
    json["z"] = node.localZOrder();
    json["sx"] = node.scaleX();
    json["sy"] = node.scaleY();
    json["rotation"] = node.rotation();
    json["opacity"] = node.opacity();
    json["visible"] = node.isVisible();
    json["actions"] = node.numberOfRunningActions();
    json["box"] = {
        {"x", box.origin.x}, {"y", box.origin.y}, {"w", box.size.width}, {"h", box.size.height}};
    // A label's text, so a script can read the screen as a player does.
    if (const auto* label = dynamic_cast<const Label*>(&node))
        json["text"] = label->string();
    else if (const auto* bitmapLabel = dynamic_cast<const BitmapLabel*>(&node))
        json["text"] = bitmapLabel->string();
    nlohmann::ordered_json children = nlohmann::ordered_json::array();
    // The child's own transform applies first, then the parent's: a child offset by 10 in a parent
    // offset by 100 lands at 110.
    for (const NodePtr& child : node.children())
        children.push_back(nodeJson(*child, toRoot * child->nodeToParentTransform()));
    json["children"] = std::move(children);
    return json;
}

} // namespace

// Writes a single line. Invalid UTF-8 in a name or text becomes the replacement character, where
// the default handler would throw.
std::string nodeTreeJson(const Node& root) {
    // The root's own transform is left out: boxes are in its space (scene coordinates).
    return nodeJson(root, {}).dump(-1, ' ', false,
                                   nlohmann::ordered_json::error_handler_t::replace);
}

// The scheduler and event log are shared by the whole process, so creating or destroying a second
// Application also wipes what a living one has scheduled.
Application::Application(Size designSize) {
    Director& d = director();
    d.end();
    d.input().clear();
    Scheduler::shared().clear();
    d.setDesignSize(designSize);
    EventLog::shared().setTime(0);
}

Application::~Application() {
    director().end();
    director().input().clear();
    Scheduler::shared().clear();
}

void Application::runWithScene(ScenePtr scene) {
    director().runWithScene(std::move(scene));
}

void Application::tick() {
    // Events inside the frame carry its start time: the third tick runs at 2/60 s and leaves the
    // clock at 3/60 s.
    EventLog::shared().setTime(timeSeconds());
    // The clock is fixed: the first frame after a stay in the background gets one frame
    // interval, never the time spent away.
    if (!background_) {
        director().tick(director().frameIntervalSeconds());
        if (renderer_ && drawEveryFrame_)
            drawFrame();
    }
    // Background ticks count too, so time moves on while the scene stands still.
    ++frames_;
    EventLog::shared().setTime(timeSeconds());
}

void Application::advanceFrames(int frames) {
    for (int i = 0; i < frames; ++i)
        tick();
}

void Application::advanceSeconds(double seconds) {
    // Rounds to the nearest frame, so a quotient just under 30 still gives 30; less than half a
    // frame runs none.
    advanceFrames(static_cast<int>(std::lround(seconds / director().frameIntervalSeconds())));
}

double Application::timeSeconds() const {
    return static_cast<double>(frames_) / 60.0;
}

void Application::injectTouch(TouchPhase phase, Vec2 location, int id) {
    // Logged at injection, even in the background, where ticks do not reach the director.
    EventLog::shared().record(
        "touch", {{"phase", phaseName(phase)}, {"id", id}, {"x", location.x}, {"y", location.y}});
    director().queueTouch(phase, id, location);
}

void Application::injectBackKey() {
    director().queueBackKey();
}

void Application::enterBackground() {
    // Listeners run only on the change from foreground, while the flag is still false.
    if (!background_)
        for (const auto& listener : backgroundListeners_)
            listener();
    background_ = true;
}

void Application::onEnterBackground(std::function<void()> listener) {
    backgroundListeners_.push_back(std::move(listener));
}

void Application::enterForeground() {
    background_ = false;
}

void Application::setRenderer(Renderer* renderer, bool drawEveryFrame) {
    // Not owned: the renderer must outlive its use here, and null turns drawing off.
    renderer_ = renderer;
    drawEveryFrame_ = drawEveryFrame;
    if (renderer_)
        renderer_->setDesignSize(director().designSize());
}

void Application::drawFrame() {
    if (renderer_)
        director().drawFrame(*renderer_);
}

NodePtr Application::findNodeByName(const std::string& name) const {
    Scene* scene = Director::shared().runningScene();
    if (!scene)
        return nullptr;
    return findNode(scene->shared_from_this(), [&](const Node& n) { return n.name() == name; });
}

NodePtr Application::findNodeByTag(int tag) const {
    Scene* scene = Director::shared().runningScene();
    if (!scene)
        return nullptr;
    return findNode(scene->shared_from_this(), [&](const Node& n) { return n.tag() == tag; });
}

std::string Application::treeJson() const {
    const Scene* scene = Director::shared().runningScene();
    // With no running scene the result is still valid JSON.
    return scene ? nodeTreeJson(*scene) : "null";
}

} // namespace engine
