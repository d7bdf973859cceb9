// The first scene; see StartScene.h.
#include "StartScene.h"

#include "DemoScene.h"

#include "app/StartUp.h"

namespace runner {

void startScene(engine::Application& app, bool demo, engine::Size windowSize) {
    if (demo)
        app.runWithScene(createDemoScene());
    else
        startGame(app, windowSize);
}

} // namespace runner
