// The first scene; see StartScene.h.
#include "StartScene.h"

#include "DemoScene.h"

namespace runner {

void startScene(engine::Application& app, bool demo) {
    (void)demo; // the game's title screen is not in yet: the demo is all there is to show
    app.runWithScene(createDemoScene());
}

} // namespace runner
