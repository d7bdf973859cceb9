// Random play; see Monkey.h. Gestures aim at the centres (give or take) of the pictures the
// running scene shows, so buttons, stations, cards and balloons get their share; a few go
// anywhere, on or off the screen.
#include "Monkey.h"

#include "kit/GameTable.h"
#include "kit/Routes.h"
#include "screens/PopUpScene.h"
#include "screens/ProgressPage.h"
#include "screens/SoundSetting.h"
#include "state/GameState.h"

#include <engine/Director.h>
#include <engine/Random.h>
#include <engine/Scene.h>
#include <engine/Sprite.h>

#include <algorithm>
#include <sstream>

namespace runner {
namespace {

using engine::TouchPhase;
using engine::Vec2;

constexpr int kMostFingers = 5;
// The parents' page opens half a second after a right answer; a few frames more to be sure.
constexpr int kPageComesFrames = 36;

/// Where a gesture can aim: the scene-space centre and half-size of a visible picture.
struct Target {
    Vec2 centre;
    Vec2 half;
};

void collectTargets(const engine::Node& node, std::vector<Target>& out) {
    if (!node.isVisible())
        return;
    if (dynamic_cast<const engine::Sprite*>(&node) && node.opacity() > 0) {
        const engine::Size size = node.contentSize();
        const Vec2 a = node.convertToWorldSpace({0, 0});
        const Vec2 b = node.convertToWorldSpace({size.width, size.height});
        const Vec2 centre{(a.x + b.x) / 2, (a.y + b.y) / 2};
        const Vec2 half{std::abs(b.x - a.x) / 2, std::abs(b.y - a.y) / 2};
        const engine::Size design = engine::Director::shared().designSize();
        if (half.x > 0 && half.y > 0 && centre.x > -half.x && centre.y > -half.y &&
            centre.x < design.width + half.x && centre.y < design.height + half.y)
            out.push_back({centre, half});
    }
    for (const engine::NodePtr& child : node.children())
        collectTargets(*child, out);
}

/// The screens of the running scene: its class, and the title's overlays that are open.
std::vector<std::string> runningScreens() {
    std::vector<std::string> names;
    engine::Scene* scene = engine::Director::shared().runningScene();
    if (!scene)
        return names;
    names.push_back(scene->rootLayerClassName());
    for (const engine::NodePtr& layer : scene->children())
        for (const engine::NodePtr& child : layer->children())
            if (const std::string name = child->className();
                name == "PopUpScene" || name == "SoundSetting" || name == "ProgressPage")
                names.push_back(name);
    return names;
}

// The check, parents' page or progress page open over the title, if any.
template <typename Layer> Layer* openOnTitle() {
    engine::Scene* scene = engine::Director::shared().runningScene();
    if (!scene)
        return nullptr;
    for (const engine::NodePtr& layer : scene->children())
        for (const engine::NodePtr& child : layer->children())
            if (auto* open = dynamic_cast<Layer*>(child.get()))
                return open;
    return nullptr;
}

class Monkey {
public:
    Monkey(engine::Application& app, FramePump& pump, std::uint32_t seed, long long budget)
        : app_(app), pump_(pump), random_(seed), budget_(budget),
          // Long enough to play a screen, short enough that a run of a few thousand phases
          // still visits every one.
          stuckLimit_(std::clamp<long long>(budget / 200, 10, 400)) {}

    MonkeyReport run() {
        const long long startFrame = app_.frameCount();
        while (report_.touchPhases < budget_) {
            noteScreens();
            if (stuck_ >= stuckLimit_)
                moveOn();
            else
                gesture();
        }
        for (int id = 0; id <= kMostFingers; ++id)
            if (down_[id])
                phase(TouchPhase::Cancelled, last_[id], id);
        frames(2);
        noteScreens();
        report_.playedFrames = app_.frameCount() - startFrame;
        return report_;
    }

private:
    int uniform(int low, int high) { return random_.uniformInt(low, high); }
    float real(float low, float high) { return random_.uniformReal(low, high); }
    bool chance(double p) { return random_.chance(p); }

    void frames(int count) {
        for (int ticks = 0; ticks < count;)
            ticks += pump_.frame(count - ticks);
        report_.plannedFrames += count;
    }

    void phase(TouchPhase phase, Vec2 at, int id) {
        app_.injectTouch(phase, at, id);
        ++report_.touchPhases;
        down_[id] = phase == TouchPhase::Began || phase == TouchPhase::Moved;
        last_[id] = at;
        frames(1);
    }

    Vec2 somewhere() {
        // Now and then a gesture aims at nothing, or at the edge of the screen and beyond.
        std::vector<Target> targets;
        if (engine::Scene* scene = engine::Director::shared().runningScene())
            collectTargets(*scene, targets);
        const engine::Size design = engine::Director::shared().designSize();
        if (targets.empty() || chance(0.12))
            return {real(-20, design.width + 20), real(-20, design.height + 20)};
        const Target& t = targets[uniform(0, int(targets.size()) - 1)];
        return {t.centre.x + real(-0.6f, 0.6f) * t.half.x,
                t.centre.y + real(-0.6f, 0.6f) * t.half.y};
    }

    void drag(int id, Vec2 from, Vec2 to, int moves) {
        phase(TouchPhase::Began, from, id);
        for (int k = 1; k <= moves; ++k) {
            const float f = float(k) / float(moves);
            phase(TouchPhase::Moved, {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f},
                  id);
        }
        phase(chance(0.1) ? TouchPhase::Cancelled : TouchPhase::Ended, to, id);
    }

    void gesture() {
        ++stuck_;
        const int kind = uniform(0, 99);
        SoundSetting* parents = openOnTitle<SoundSetting>();
        if (PopUpScene* check = openOnTitle<PopUpScene>(); check && kind < 30) {
            answer(*check, chance(0.5));
        } else if (parents && !openOnTitle<ProgressPage>() && kind < 10) {
            // A parent who got past the check looks at the progress now and then: its line is
            // one small target among the page's buttons and sliders.
            const engine::Label& line = parents->progressLine();
            const engine::Size size = line.contentSize();
            const Vec2 at = line.convertToWorldSpace({size.width / 2, size.height / 2});
            phase(TouchPhase::Began, at, 0);
            phase(TouchPhase::Ended, at, 0);
        } else if (kind < 50) {
            const Vec2 at = somewhere();
            phase(TouchPhase::Began, at, 0);
            phase(TouchPhase::Ended, at, 0);
        } else if (kind < 64) {
            drag(0, somewhere(), somewhere(), uniform(3, 60));
        } else if (kind < 70) {
            const Vec2 at = somewhere();
            phase(TouchPhase::Began, at, 0);
            frames(uniform(20, 220)); // up to 3.7 s: the holds that go home or open more apps
            phase(TouchPhase::Ended, at, 0);
        } else if (kind < 80) {
            fingers();
        } else if (kind < 83) {
            app_.injectBackKey();
            frames(1);
        } else if (kind < 85) {
            app_.enterBackground();
            frames(uniform(1, 30));
            app_.enterForeground();
            frames(1);
        } else {
            frames(uniform(1, 120));
        }
    }

    // Two to five fingers, each with its own path, lifted or cancelled in a random order.
    void fingers() {
        const int count = uniform(2, kMostFingers);
        for (int id = 1; id <= count; ++id)
            phase(TouchPhase::Began, somewhere(), id);
        for (int step = uniform(1, 30); step > 0; --step) {
            const int id = uniform(1, count);
            phase(TouchPhase::Moved, {last_[id].x + real(-30, 30), last_[id].y + real(-30, 30)},
                  id);
        }
        std::vector<int> order;
        for (int id = 1; id <= count; ++id)
            order.push_back(id);
        random_.shuffle(order);
        for (int id : order)
            phase(chance(0.2) ? TouchPhase::Cancelled : TouchPhase::Ended, last_[id], id);
    }

    // Types an answer on the parental check, right or a wrong one, then presses check. A right
    // one waits, as a parent would, for keys resting after a child's mashing to light again:
    // typed on resting keys it would be lost, and the parents' page might never open. After it
    // the parent waits for the page too, which follows half a second later: a screen moved on
    // to meanwhile would take the page's place.
    void answer(PopUpScene& check, bool right) {
        const auto keepAlive = check.shared_from_this();
        while (right && check.resting() && check.parent())
            frames(60);
        const int value = right ? check.expectedAnswer() : uniform(0, 99);
        const std::string digits = std::to_string(value);
        std::vector<int> keys;
        for (char digit : digits)
            keys.push_back(digit == '0' ? 0 : digit - '0');
        keys.push_back(PopUpScene::kCheckKey);
        for (int tag : keys) {
            const engine::NodePtr key = check.childByTag(tag);
            if (!key || !check.parent())
                return;
            const engine::Size size = key->contentSize();
            const Vec2 at = key->convertToWorldSpace({size.width / 2, size.height / 2});
            phase(TouchPhase::Began, at, 0);
            phase(TouchPhase::Ended, at, 0);
        }
        if (right)
            frames(kPageComesFrames);
    }

    void noteScreens() {
        for (const std::string& name : runningScreens())
            if (report_.reached.insert(name).second)
                stuck_ = 0;
    }

    // Opens a screen not reached yet as its road would: a game or its picker the way its
    // station opens it, the world map the way play does. Only when the running scene may
    // still be replaced, so the game's own first-replacement rule is not overruled.
    void moveOn() {
        stuck_ = 0;
        engine::Director& director = engine::Director::shared();
        engine::Scene* scene = director.runningScene();
        if (!scene || director.isFading() || scene->isLeaving())
            return;
        std::vector<std::string> missing;
        for (const std::string& name : monkeyScreens())
            if (!report_.reached.count(name))
                missing.push_back(name);
        const std::string goal = missing.empty()
                                     ? monkeyScreens()[uniform(0, int(monkeyScreens().size()) - 1)]
                                     : missing[uniform(0, int(missing.size()) - 1)];
        director.replaceScene(sceneFor(goal), 0.5f);
        frames(1);
    }

    engine::ScenePtr sceneFor(const std::string& name) {
        if (name == "LavelScreen")
            return worldMapScene();
        for (int n = 0; n < kGameCount; ++n) {
            const GameRow& row = gameRows()[n];
            const char* picker = row.pickerClassName;
            const bool toPicker = picker && name == picker;
            if (name == row.className || toPicker) {
                WhichGameMiniGame = row.number();
                OneTimeSoundCall = false;
                if (toPicker)
                    return row.picker();
                chooseLetterFor(row);
                return createGameScene(row.game);
            }
        }
        return titleScene(); // the title, its check, its parents' page and progress
    }

    // A game behind a letter picker, opened past it, gets a letter as if the child had tapped
    // one there: it is never built on no letter at all.
    void chooseLetterFor(const GameRow& game) {
        if (game.letter)
            *game.letter = uniform(1, 26);
    }

    engine::Application& app_;
    FramePump& pump_;
    engine::RandomStream random_;
    long long budget_;
    long long stuckLimit_;
    long long stuck_ = 0;
    bool down_[kMostFingers + 1] = {};
    Vec2 last_[kMostFingers + 1] = {};
    MonkeyReport report_;
};

} // namespace

std::vector<std::string> monkeyScreens() {
    std::vector<std::string> names{"MainScene", "PopUpScene", "SoundSetting", "ProgressPage",
                                   "LavelScreen"};
    for (int n = 0; n < kGameCount; ++n) {
        const GameRow& row = gameRows()[n];
        if (const char* picker = row.pickerClassName;
            picker && std::find(names.begin(), names.end(), picker) == names.end())
            names.push_back(picker);
        names.push_back(row.className);
    }
    return names;
}

MonkeyReport playMonkey(engine::Application& app, FramePump& pump, long long touchPhases,
                        std::uint32_t seed) {
    return Monkey(app, pump, seed, touchPhases).run();
}

std::string describeMonkeyRun(const MonkeyReport& report) {
    std::ostringstream text;
    text << "monkey: " << report.touchPhases << " touch phases over " << report.playedFrames
         << " frames (" << report.plannedFrames << " planned); reached " << report.reached.size()
         << " screens:";
    for (const std::string& name : report.reached)
        text << " " << name;
    std::string missing;
    for (const std::string& name : monkeyScreens())
        if (!report.reached.count(name))
            missing += " " + name;
    if (!missing.empty())
        text << "\nmonkey: not reached:" << missing;
    return text.str();
}

bool monkeyRunPassed(const MonkeyReport& report) {
    if (report.playedFrames != report.plannedFrames)
        return false;
    for (const std::string& name : monkeyScreens())
        if (!report.reached.count(name))
            return false;
    return true;
}

} // namespace runner
