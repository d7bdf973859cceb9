// The table of games and the stand-in that opens for a game still to come.
#include "app/GameScenes.h"

#include "app/GameState.h"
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
#include "kit/SceneHelpers.h"
#include "kit/ScreenPlumbing.h"
#include "screens/SelectLetter.h"
#include "screens/SelectLetterCapital.h"
#include "screens/SelectLetterSmall.h"

#include <string>

namespace {

// Adding a game: give its folder under games/ a screen class with a static createScene(),
// include its header above and put `&TheGame::createScene` in place of the nullptr in its row.
// Its build then installs its leave control with CloseClass::install(*this, Game::TheGame),
// which fills the row's slot; the world map, the leave control and the touch storm test find
// it through this table. Rows stay in WhichGameMiniGame order, one field per line.
const GameRow kGames[kGameCount] = {
    {
        Game::AbcWriteCapital,
        "AbcWriteCapital",
        &AbcWriteCapital::createScene,
        &Close8,
        &SelectLetterCapital::createScene,
        /*leaveKeepsIntroduction=*/true,
        /*leaveStopsTheGame=*/false,
        "Capital tracing",
        ProgressCount::LettersTraced,
    },
    {
        Game::AbcWriteSmall,
        "AbcWriteSmall",
        &AbcWriteSmall::createScene,
        &Close9,
        &SelectLetterSmall::createScene,
        /*leaveKeepsIntroduction=*/true,
        /*leaveStopsTheGame=*/false,
        "Small tracing",
        ProgressCount::LettersTraced,
    },
    {
        Game::ConnectLetters,
        "ConnectLetters",
        &ConnectLetters::createScene,
        &Close5,
        nullptr,
        /*leaveKeepsIntroduction=*/false,
        /*leaveStopsTheGame=*/false,
        "Connect",
        ProgressCount::Boards,
    },
    {
        Game::AlphabetPictures,
        "AlphabetPictures",
        &AlphabetPictures::createScene,
        &Close2,
        &SelectLetter::createScene,
        /*leaveKeepsIntroduction=*/false,
        /*leaveStopsTheGame=*/false,
        "Alphabet pictures",
        ProgressCount::LettersSeen,
    },
    {
        Game::FindPictures,
        "FindPictures",
        &FindPictures::createScene,
        &Close3,
        nullptr,
        /*leaveKeepsIntroduction=*/false,
        /*leaveStopsTheGame=*/false,
        "Find the pictures",
        ProgressCount::Boards,
    },
    {
        Game::TouchLetter,
        "TouchLetter",
        &TouchLetter::createScene,
        &Close6,
        nullptr,
        /*leaveKeepsIntroduction=*/false,
        /*leaveStopsTheGame=*/false,
        "Touch the letter",
        ProgressCount::Boards,
    },
    {
        Game::BallonPop,
        "BallonPop",
        &BallonPop::createScene,
        &Close7,
        nullptr,
        /*leaveKeepsIntroduction=*/false,
        /*leaveStopsTheGame=*/false,
        "Balloon pop",
        ProgressCount::Boards,
    },
    {
        Game::CardMatch,
        "CardMatch",
        &CardMatch::createScene,
        &Close1,
        nullptr,
        /*leaveKeepsIntroduction=*/false,
        /*leaveStopsTheGame=*/false,
        "Memory cards",
        ProgressCount::Boards,
    },
    {
        Game::JIgShowPuzzle,
        "JIgShowPuzzle",
        &JIgShowPuzzle::createScene,
        &Close,
        nullptr,
        /*leaveKeepsIntroduction=*/false,
        /*leaveStopsTheGame=*/false,
        "Jigsaw",
        ProgressCount::Boards,
    },
    {
        Game::CarRide,
        "CarRide",
        &CarRide::createScene,
        &Close4,
        nullptr,
        /*leaveKeepsIntroduction=*/false,
        /*leaveStopsTheGame=*/true,
        "Car ride",
        ProgressCount::Boards,
    },
};

// An empty screen in place of a game still to come; like every game it is squeezed for the
// wide screen and carries the leave control, so the way back can be walked too.
class PendingGameLayer final : public engine::Layer {
public:
    explicit PendingGameLayer(const char* className) : className_(className) {}
    std::string className() const override { return className_; }

private:
    const char* className_;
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

const char* gameClassName(Game game) {
    return gameRow(game).className;
}

engine::ScenePtr createGameScene(Game game) {
    const GameRow& row = gameRow(game);
    if (row.createScene)
        return row.createScene();
    auto layer = std::make_shared<PendingGameLayer>(row.className);
    squeezeForWideScreen(*layer);
    CloseClass::install(*layer, game);
    return sceneHolding(layer);
}

engine::ScenePtr createStationScene(Game game) {
    const GameRow& row = gameRow(game);
    return row.picker ? row.picker() : createGameScene(game);
}
