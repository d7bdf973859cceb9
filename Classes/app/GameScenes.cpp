// The table of games, and the routes between the screens: app/ is the one room that names
// every screen, so the kit's routes are answered here.
#include "games/balloons/BallonPop.h"
#include "games/balloons/TouchLetter.h"
#include "games/carride/CarRide.h"
#include "games/connect/ConnectLetters.h"
#include "games/find/FindPictures.h"
#include "games/jigsaw/JIgShowPuzzle.h"
#include "games/memory/CardMatch.h"
#include "games/pictures/AlphabetPictures.h"
#include "games/tracing/AbcWriteCapital.h"
#include "games/tracing/AbcWriteSmall.h"
#include "kit/CloseClass.h"
#include "kit/GameTable.h"
#include "kit/Routes.h"
#include "screens/LavelScreen.h"
#include "screens/MainScene.h"
#include "screens/SelectLetter.h"
#include "screens/SelectLetterCapital.h"
#include "screens/SelectLetterSmall.h"
#include "state/GameState.h"

namespace {

// Adding a game: give its folder under games/ a screen class with a static createScene(),
// include its header above and add its row. Its build then installs its leave control with
// CloseClass::install(*this, Game::TheGame), which fills the row's slot; the world map, the
// leave control and the touch storm test find it through this table. Rows stay in WhichGameMiniGame
// order, one field per line.
const GameRow kGames[kGameCount] = {
    {
        Game::AbcWriteCapital,
        "AbcWriteCapital",
        &AbcWriteCapital::createScene,
        &Close8,
        &SelectLetterCapital::createScene,
        /*leaveKeepsIntroduction=*/true,
    },
    {
        Game::AbcWriteSmall,
        "AbcWriteSmall",
        &AbcWriteSmall::createScene,
        &Close9,
        &SelectLetterSmall::createScene,
        /*leaveKeepsIntroduction=*/true,
    },
    {
        Game::ConnectLetters,
        "ConnectLetters",
        &ConnectLetters::createScene,
        &Close5,
        nullptr,
        /*leaveKeepsIntroduction=*/false,
    },
    {
        Game::AlphabetPictures,
        "AlphabetPictures",
        &AlphabetPictures::createScene,
        &Close2,
        &SelectLetter::createScene,
        /*leaveKeepsIntroduction=*/false,
    },
    {
        Game::FindPictures,
        "FindPictures",
        &FindPictures::createScene,
        &Close3,
        nullptr,
        /*leaveKeepsIntroduction=*/false,
    },
    {
        Game::TouchLetter,
        "TouchLetter",
        &TouchLetter::createScene,
        &Close6,
        nullptr,
        /*leaveKeepsIntroduction=*/false,
    },
    {
        Game::BallonPop,
        "BallonPop",
        &BallonPop::createScene,
        &Close7,
        nullptr,
        /*leaveKeepsIntroduction=*/false,
    },
    {
        Game::CardMatch,
        "CardMatch",
        &CardMatch::createScene,
        &Close1,
        nullptr,
        /*leaveKeepsIntroduction=*/false,
    },
    {
        Game::JIgShowPuzzle,
        "JIgShowPuzzle",
        &JIgShowPuzzle::createScene,
        &Close,
        nullptr,
        /*leaveKeepsIntroduction=*/false,
    },
    {
        Game::CarRide,
        "CarRide",
        &CarRide::createScene,
        &Close4,
        nullptr,
        /*leaveKeepsIntroduction=*/false,
    },
};

} // namespace

const GameRow* gameRows() {
    return kGames;
}

const GameRow& gameRow(Game game) {
    return kGames[static_cast<int>(game) - 1];
}

const GameRow* gameRowNumbered(int number) {
    if (number < 1 || number > kGameCount)
        return nullptr;
    return &kGames[number - 1];
}

engine::ScenePtr titleScene() {
    return MainScene::createScene();
}

engine::ScenePtr worldMapScene() {
    return LavelScreen::createScene();
}

engine::ScenePtr createGameScene(Game game) {
    return gameRow(game).createScene();
}

engine::ScenePtr createStationScene(Game game) {
    const GameRow& row = gameRow(game);
    return row.picker ? row.picker() : row.createScene();
}

bool hasLetterPicker(Game game) {
    return gameRow(game).picker != nullptr;
}

engine::ScenePtr wayBackFrom(Game game) {
    const GameRow& row = gameRow(game);
    return row.picker ? row.picker() : worldMapScene();
}
