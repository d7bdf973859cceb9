// The first scene; see StartScene.h.
#include "StartScene.h"

#include "DemoScene.h"

#include "app/StartUp.h"
#include "state/GameState.h"

#include <engine/Director.h>

namespace runner {

// Hands the application its first scene and, separately, tells from the scene running now whether
// the back key may quit.
void startScene(engine::Application& app, bool demo, engine::Size windowSize) {
    if (demo)
        app.runWithScene(createDemoScene());
    else
        startGame(app, windowSize);
}

bool backKeyQuits() {
    const engine::Director& director = engine::Director::shared();
    const engine::Scene* scene = director.runningScene();
    // The null test comes first because the layer name is read through scene.
    return scene && !director.isFading() && scene->rootLayerClassName() == "MainScene" &&
           !IsPopUpScene && !isParentScene;
}

} // namespace runner
