// Expectations over the event log; see ScriptExpectations.h.
#include "ScriptExpectations.h"

#include <engine/Director.h>
#include <engine/EventLog.h>
#include <engine/Label.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>

namespace runner {
namespace {

// Log times are whole frames; this only absorbs the rounding of sums of 1/60.
constexpr double kTimeTolerance = 1e-6;

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Keeps three significant digits, so 0.516667 becomes "0.517 s" and 12.3456 becomes "12.3 s".
std::string secondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g s", seconds);
    return text;
}

// What `node` shows as text, or null for a node that is no label.
const std::string* textOf(const engine::Node& node) {
    // The result points at the label's own string, so it is good only as long as the node and its
    // text stay unchanged.
    if (const auto* label = dynamic_cast<const engine::Label*>(&node))
        return &label->string();
    if (const auto* label = dynamic_cast<const engine::BitmapLabel*>(&node))
        return &label->string();
    return nullptr;
}

// True when a node under `node` that a child could see (it and all above it visible and not
// scaled to nothing) passes `matches`.
bool anyShown(const engine::Node& node, const std::function<bool(const engine::Node&)>& matches) {
    // Returning here also skips everything below the node, so a visible child of a hidden parent
    // does not count. Opacity and position are not looked at.
    if (!node.isVisible() || node.scaleX() == 0 || node.scaleY() == 0)
        return false;
    if (matches(node))
        return true;
    for (const engine::NodePtr& child : node.children())
        if (anyShown(*child, matches))
            return true;
    return false;
}

} // namespace

ScriptExpectations::ScriptExpectations() {
    // The listener keeps a bare `this`. That is why the class cannot be copied and why the
    // destructor must take the listener away: a later log line would otherwise call into a
    // destroyed object.
    engine::EventLog::shared().setListener([this](const std::string& line) { observe(line); });
}

ScriptExpectations::~ScriptExpectations() {
    engine::EventLog::shared().setListener({});
}

void ScriptExpectations::observe(const std::string& line) {
    // Only sound lines matter; skip the rest before paying for a parse.
    const bool effect = line.find("\"ev\":\"effect\"") != std::string::npos;
    if (!effect && line.find("\"ev\":\"music\"") == std::string::npos)
        return;
    // With exceptions turned off, a malformed line gives a discarded value, which is no object and
    // is dropped by the next test.
    const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
    if (!event.is_object())
        return;
    const std::string op = event.value("op", "");
    const std::string file = event.value("file", "");
    if (effect) {
        // Only the latest start of each file is kept; an earlier one is overwritten.
        if (op == "play")
            lastStarted_[file] = engine::EventLog::shared().time();
        return;
    }
    if (op == "play") {
        music_ = file;
        // A new start clears both flags, so music started after a pause or a stop counts as
        // playing.
        musicStopped_ = musicPaused_ = false;
    } else if (op == "stop") {
        musicStopped_ = true;
    } else if (op == "pause") {
        musicPaused_ = true;
    } else if (op == "resume") {
        // Resume leaves `musicStopped_` alone: after play, stop, resume the music still counts as
        // stopped until the next play.
        musicPaused_ = false;
    }
}

// Lists the effects started at or after `sinceSeconds`, in the map's order by file name, for the
// message of a failed `expect`.
std::string ScriptExpectations::effectsWithin(double sinceSeconds) const {
    std::string list;
    for (const auto& [file, started] : lastStarted_)
        if (started + kTimeTolerance >= sinceSeconds)
            list += (list.empty() ? "" : ", ") + quoted(file);
    return list.empty() ? "none" : list;
}

// Each case returns an empty string as soon as the expectation holds; what follows in the case
// only words the failure.
std::string ScriptExpectations::check(const ScriptStep& step, double nowSeconds) const {
    switch (step.expectation) {
    case Expectation::Scene: {
        const engine::Scene* scene = engine::Director::shared().runningScene();
        const std::string running = scene ? scene->rootLayerClassName() : "";
        if (running == step.name)
            return {};
        return running.empty() ? "no scene is running" : "the running scene is " + running;
    }
    case Expectation::Music:
        if (!music_.empty() && !musicStopped_ && !musicPaused_ && music_ == step.name)
            return {};
        if (music_.empty() || musicStopped_)
            return "no music is playing";
        // Reached with another file playing or with the music paused. If the right file is paused,
        // the text names that file and adds ", paused".
        return "the music is " + quoted(music_) + (musicPaused_ ? ", paused" : "");
    case Expectation::Text:
    case Expectation::NoText:
    case Expectation::Picture:
    case Expectation::NoPicture: {
        const engine::Scene* scene = engine::Director::shared().runningScene();
        const bool text =
            step.expectation == Expectation::Text || step.expectation == Expectation::NoText;
        // With no running scene nothing is found, so NoText and NoPicture hold and Text and
        // Picture fail.
        const bool found = scene && anyShown(*scene, [&](const engine::Node& node) {
                               if (!text)
                                   return node.fileName() == step.name;
                               // Text matches as a part of the label, so "1" is found in "10",
                               // while a picture must match by its whole file name.
                               const std::string* shown = textOf(node);
                               return shown && shown->find(step.name) != std::string::npos;
                           });
        const bool wanted =
            step.expectation == Expectation::Text || step.expectation == Expectation::Picture;
        if (found == wanted)
            return {};
        return std::string(text ? "a label holding " : "the picture ") + quoted(step.name) +
               (found ? " is shown" : " is not shown");
    }
    case Expectation::Effect:
    case Expectation::NoEffect: {
        // The start of the window counts as inside: at 10 s with a window of 0.5 s, `since` is
        // 9.5, and an effect started at 9.5 passes even if rounding puts it slightly earlier.
        const double since = nowSeconds - step.seconds;
        const auto found = lastStarted_.find(step.name);
        const bool started = found != lastStarted_.end() && found->second + kTimeTolerance >= since;
        if (started == (step.expectation == Expectation::Effect))
            return {};
        // The expectation has failed by now, so a recent start means NoEffect was asked for. The
        // rest of the case words a failed Effect.
        if (started)
            return "it started " + secondsText(nowSeconds - found->second) + " ago";
        const std::string last =
            found == lastStarted_.end()
                ? "it never started"
                : "it last started " + secondsText(nowSeconds - found->second) + " ago";
        return last + "; effects started in the last " + secondsText(step.seconds) + ": " +
               effectsWithin(since);
    }
    }
    return {};
}

} // namespace runner
