// Each game, once built, replaces its stand-in below with its own scene factory.
#include "app/GameScenes.h"

#include "app/GameState.h"
#include "games/carride/CarRide.h"
#include "games/tracing/AbcWriteCapital.h"
#include "games/tracing/AbcWriteSmall.h"
#include "kit/CloseClass.h"
#include "kit/SceneHelpers.h"

namespace {

// An empty screen in place of a game still to come; like every game it is squeezed for the
// wide screen and carries the leave overlay, so the way back can be walked too.
class PendingGameLayer final : public engine::Layer {
public:
    explicit PendingGameLayer(const char* className) : className_(className) {}
    std::string className() const override { return className_; }

private:
    const char* className_;
};

} // namespace

const char* gameClassName(Game game) {
    switch (game) {
    case Game::AbcWriteCapital:
        return "AbcWriteCapital";
    case Game::AbcWriteSmall:
        return "AbcWriteSmall";
    case Game::ConnectLetters:
        return "ConnectLetters";
    case Game::AlphabetPictures:
        return "AlphabetPictures";
    case Game::FindPictures:
        return "FindPictures";
    case Game::TouchLetter:
        return "TouchLetter";
    case Game::BallonPop:
        return "BallonPop";
    case Game::CardMatch:
        return "CardMatch";
    case Game::JIgShowPuzzle:
        return "JIgShowPuzzle";
    case Game::CarRide:
        return "CarRide";
    }
    return "";
}

engine::ScenePtr createGameScene(Game game) {
    switch (game) {
    case Game::AbcWriteCapital:
        return AbcWriteCapital::createScene();
    case Game::AbcWriteSmall:
        return AbcWriteSmall::createScene();
    case Game::CarRide:
        return CarRide::createScene();
    default:
        break;
    }
    auto layer = std::make_shared<PendingGameLayer>(gameClassName(game));
    if (isIphone)
        layer->setScaleX(0.85f);
    layer->addChild(CloseClass::create(), 111);
    return sceneHolding(layer);
}
