// The game in a web page: the canvas is the window, the browser's animation frames drive the
// frame loop, and the page (shell.html) mounts the browser's storage and the asset kit before
// main() runs. Events are logged to the page's console, one JSON line each.
#include "app/StartUp.h"

#include <engine/Application.h>
#include <engine/Audio.h>
#include <engine/Display.h>
#include <engine/EventLog.h>
#include <engine/FrameClock.h>
#include <engine/Image.h>
#include <engine/Random.h>
#include <engine/Settings.h>

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>

namespace {

double secondsNow() {
    return emscripten_get_now() / 1000.0;
}

struct Page {
    explicit Page(engine::Size design) : app(design), clock(secondsNow()) {}
    engine::Application app;
    std::unique_ptr<engine::Window> window;
    engine::FrameClock clock;
    bool firstFrameShown = false;
    // ?driven: the game's clock moves only by the ticks a test allows (Module.ticksAllowed),
    // so that the test's touches land on their ticks, as a headless run's do, however slow
    // the browser's frames come.
    bool driven = false;
    bool waitedForDriver = false; // since the last frame drawn
};

Page* page = nullptr;

// Each change of a finger on the canvas, as four numbers in Module.fingerChanges: the phase
// (0 down, 1 moved, 2 up, 3 cancelled), the page's identifier of the touch, and where it is
// as fractions of the canvas (y down).
EM_JS(void, listenForFingers, (), {
    var queue = Module.fingerChanges = [];
    var canvas = document.getElementById("canvas");
    var names = [ "touchstart", "touchmove", "touchend", "touchcancel" ];
    names.forEach(function(name, phase) {
        canvas.addEventListener(name,
                                function(e) {
                                    var box = canvas.getBoundingClientRect();
                                    for (var i = 0; i < e.changedTouches.length; i++) {
                                        var t = e.changedTouches[i];
                                        queue.push(phase, t.identifier,
                                                   (t.clientX - box.left) / Math.max(box.width, 1),
                                                   (t.clientY - box.top) / Math.max(box.height, 1));
                                    }
                                    e.preventDefault();
                                },
                                {capture : true, passive : false});
    });
});

// Fingers are read from the page's own touch events, not SDL's: emscripten hands SDL whole CSS
// pixels (0.8 of a design point across a 1280-pixel window), so a finger's path came to the
// game a little off its own, and a tablet's finger, finer than a CSS pixel, would lose the
// same. Along the long stroke of small a that lit its pieces on other ticks and drew another
// praise than a headless run of the same seed. The page keeps each change as fractions of the
// canvas; the fingers get the lowest ids free, as the desktop window gives them.
class PageFingers {
public:
    explicit PageFingers(engine::Size design) : design_(design) {}

    // Listens on the canvas in place of SDL, and keeps the browser from scrolling and from
    // making mouse clicks of the touches, as SDL did.
    void listen() {
        emscripten_set_touchstart_callback("#canvas", nullptr, 0, nullptr);
        emscripten_set_touchmove_callback("#canvas", nullptr, 0, nullptr);
        emscripten_set_touchend_callback("#canvas", nullptr, 0, nullptr);
        emscripten_set_touchcancel_callback("#canvas", nullptr, 0, nullptr);
        listenForFingers();
    }

    // The changes since the last frame, to the game.
    void deliver(engine::Application& app) {
        const int count =
            EM_ASM_INT({ return Module.fingerChanges ? Module.fingerChanges.length : 0; });
        for (int i = 0; i + 4 <= count && !app.isInBackground(); i += 4) {
            const int phase = EM_ASM_INT({ return Module.fingerChanges[$0]; }, i);
            const int finger = EM_ASM_INT({ return Module.fingerChanges[$0]; }, i + 1);
            const double x = EM_ASM_DOUBLE({ return Module.fingerChanges[$0]; }, i + 2);
            const double y = EM_ASM_DOUBLE({ return Module.fingerChanges[$0]; }, i + 3);
            const engine::Vec2 at{float(x * design_.width), float((1.0 - y) * design_.height)};
            const auto found = ids_.find(finger);
            if (phase == 0 && found == ids_.end()) {
                const int id = freeId();
                ids_[finger] = {id, at};
                app.injectTouch(engine::TouchPhase::Began, at, id);
            } else if (phase == 1 && found != ids_.end()) {
                found->second.at = at;
                app.injectTouch(engine::TouchPhase::Moved, at, found->second.id);
            } else if (phase >= 2 && found != ids_.end()) {
                app.injectTouch(phase == 2 ? engine::TouchPhase::Ended
                                           : engine::TouchPhase::Cancelled,
                                at, found->second.id);
                ids_.erase(found);
            }
        }
        EM_ASM(
            {
                if (Module.fingerChanges)
                    Module.fingerChanges.splice(0, $0);
            },
            count);
    }

    // The game goes to the background: the fingers down now never end, they are cancelled.
    void cancelAll(engine::Application& app) {
        for (const auto& [finger, down] : ids_)
            app.injectTouch(engine::TouchPhase::Cancelled, down.at, down.id);
        ids_.clear();
    }

private:
    int freeId() const { // 0 is the mouse's
        int id = 1;
        while (std::any_of(ids_.begin(), ids_.end(),
                           [id](const auto& entry) { return entry.second.id == id; }))
            ++id;
        return id;
    }

    engine::Size design_;
    struct Down {
        int id = 0; // the game's
        engine::Vec2 at;
    };
    std::map<int, Down> ids_; // by the page's touch identifier
};

PageFingers* fingers = nullptr;

// A page is closed and opened again far more often than an app: the volumes a parent set are
// kept in the page's settings, so a reload does not bring the music back at full volume.
constexpr const char* kMusicVolumeKey = "pageMusicVolume";
constexpr const char* kEffectsVolumeKey = "pageEffectsVolume";

int keptMusic = -1, keptEffects = -1; // as stored, in percent

int percent(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * 100));
}

void restoreVolumes() {
    engine::Settings& settings = engine::Settings::shared();
    if (const int music = settings.getInt(kMusicVolumeKey, -1); music >= 0 && music <= 100)
        engine::Audio::shared().setMusicVolume(music / 100.0f);
    if (const int effects = settings.getInt(kEffectsVolumeKey, -1); effects >= 0 && effects <= 100)
        engine::Audio::shared().setEffectsVolume(effects / 100.0f);
    keptMusic = percent(engine::Audio::shared().musicVolume());
    keptEffects = percent(engine::Audio::shared().effectsVolume());
}

void keepVolumes() {
    const int music = percent(engine::Audio::shared().musicVolume());
    const int effects = percent(engine::Audio::shared().effectsVolume());
    if (music == keptMusic && effects == keptEffects)
        return;
    keptMusic = music;
    keptEffects = effects;
    engine::Settings::shared().setInts({{kMusicVolumeKey, music}, {kEffectsVolumeKey, effects}});
}

void frame() {
    for (const engine::WindowEvent& event : page->window->pollEvents()) {
        switch (event.kind) {
        case engine::WindowEvent::Kind::Touch:
            page->app.injectTouch(event.phase, event.location, event.touchId);
            break;
        case engine::WindowEvent::Kind::BackKey:
            page->app.injectBackKey();
            break;
        case engine::WindowEvent::Kind::Background:
            if (!page->app.isInBackground()) {
                fingers->cancelAll(page->app);
                page->app.enterBackground();
            }
            break;
        case engine::WindowEvent::Kind::Foreground:
            if (page->app.isInBackground())
                page->app.enterForeground();
            break;
        case engine::WindowEvent::Kind::Quit:
            break; // a page is closed by the browser, not by the game
        }
    }
    fingers->deliver(page->app);
    const int wanted = page->driven ? EM_ASM_INT({ return Module.ticksAllowed | 0; })
                                    : engine::FrameClock::kMostTicksPerFrame;
    const int ticks = page->clock.take(secondsNow(), wanted);
    if (ticks == 0) {
        // Held by the driver: the next frame's time from this one says nothing of the page's.
        page->waitedForDriver = page->waitedForDriver || (page->driven && wanted == 0);
        return;
    }
    if (page->driven)
        EM_ASM({ Module.ticksAllowed -= $0; }, ticks);
    const double start = emscripten_get_now();
    page->app.advanceFrames(ticks);
    keepVolumes();
    page->app.drawFrame();
    page->window->present();
    // When the last few hundred frames began, what each cost, in milliseconds, and whether a
    // driven page stood waiting for its driver before it; and how many there were, for the
    // page's measurements.
    EM_ASM(
        {
            var frames = Module.frames || (Module.frames = []);
            frames.push([ $0, $1, $3 ]);
            if (frames.length > 600)
                frames.shift();
            Module.frameCount = (Module.frameCount || 0) + 1;
            Module.gameSeconds = $2;
        },
        start, emscripten_get_now() - start, page->app.timeSeconds(), page->waitedForDriver);
    page->waitedForDriver = false;
    if (!page->firstFrameShown) {
        page->firstFrameShown = true;
        EM_ASM({
            if (Module.onFirstFrame)
                Module.onFirstFrame();
        });
    }
}

} // namespace

extern "C" {

/// The page's tab was hidden (1) or shown again (0): the game goes to the background and
/// back, as an app does when its tablet's home button is pressed.
EMSCRIPTEN_KEEPALIVE void ilvoraPageHidden(int hidden) {
    if (!page)
        return;
    if (hidden && !page->app.isInBackground()) {
        fingers->cancelAll(page->app);
        page->app.enterBackground();
    } else if (!hidden && page->app.isInBackground())
        page->app.enterForeground();
}
}

int main() {
    if (EM_ASM_INT({ return Module.storageMissing ? 1 : 0; })) {
        EM_ASM({ Module.cannotStart("storage"); });
        return 1;
    }
    // Every scene, music, effect and log line goes to the console, where a test or a parent's
    // developer tools can read what the game did; touches are left out.
    engine::EventLog::shared().setListener([](const std::string& line) {
        if (line.find("\"ev\":\"touch\"") == std::string::npos)
            std::printf("%s\n", line.c_str());
    });
    // ?seed=N replays the draws of a headless run with --seed N (the browser test's parental
    // check); a visit gets a seed of its own.
    const int seed = EM_ASM_INT({
        var seed = new URLSearchParams(location.search).get('seed');
        return seed && seed.length < 10 && !isNaN(seed) ? parseInt(seed) : -1;
    });
    engine::seedRandom(seed >= 0 ? static_cast<std::uint32_t>(seed)
                                 : static_cast<std::uint32_t>(std::random_device{}()));
    engine::PictureCache::shared().setAssetRoot("/assets");

    double cssWidth = 1280, cssHeight = 800;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    const int width = std::max(1, static_cast<int>(cssWidth));
    const int height = std::max(1, static_cast<int>(cssHeight));
    const engine::Size design = width > height ? engine::Size{1024, 768} : engine::Size{768, 1024};
    page = new Page(design); // lives as long as the page
    // A driven page draws its first frame on its own.
    page->driven = EM_ASM_INT({
        var driven = new URLSearchParams(location.search).has('driven');
        if (driven)
            Module.ticksAllowed = 1;
        return driven ? 1 : 0;
    });
    page->window = engine::Window::open("Ilvora ABC", width, height, design);
    if (!page->window) {
        EM_ASM({ Module.cannotStart("webgl"); });
        return 1;
    }
    fingers = new PageFingers(design);
    fingers->listen();
    page->app.setRenderer(&page->window->renderer(), false);
    restoreVolumes();
    startGame(page->app, {float(width), float(height)});
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
