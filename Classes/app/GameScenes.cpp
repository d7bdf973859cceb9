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
#include "kit/VoiceClips.h"
#include "screens/LavelScreen.h"
#include "screens/MainScene.h"
#include "screens/SelectLetter.h"
#include "screens/SelectLetterCapital.h"
#include "screens/SelectLetterSmall.h"
#include "state/GameState.h"

namespace {

// Adding a game: give its folder under games/ a screen class with a static createScene(),
// include its header above and add its row, every field named. Its build then installs its
// leave control with CloseClass::install(*this, Game::TheGame), which fills the row's slot.
// Rows stay in WhichGameMiniGame order; the world map's stations stand in the same order.
// In most games' scenery: the dimmer under the leave control's question and the end panels,
// the guide's skeleton page and the leave control's arrow.
const char* const kDimmer = "overlay.png";
const char* const kGuidePage = "ilvora.png";
const char* const kLeaveArrow = "close_arrow.png";

const GameRow kGames[kGameCount] = {
    {
        /*game=*/Game::AbcWriteCapital,
        /*className=*/"AbcWriteCapital",
        /*parentsName=*/"Capital tracing",
        /*stationBoard=*/"Write ABC",
        /*stationClip=*/"ABC_abc_write.mp3",
        /*createScene=*/&AbcWriteCapital::createScene,
        /*leaveControl=*/&Close8,
        /*picker=*/&SelectLetterCapital::createScene,
        /*pickerClassName=*/"SelectLetterCapital",
        /*letter=*/&whichCapitalLetter,
        /*leaveKeepsIntroduction=*/true,
        /*progressCount=*/ProgressCount::LettersTraced,
        /*letterPictures=*/&AbcWriteCapital::pictures,
        /*scenery=*/{},
    },
    {
        /*game=*/Game::AbcWriteSmall,
        /*className=*/"AbcWriteSmall",
        /*parentsName=*/"Small tracing",
        /*stationBoard=*/"Write abc",
        /*stationClip=*/"ABC_abc_write.mp3",
        /*createScene=*/&AbcWriteSmall::createScene,
        /*leaveControl=*/&Close9,
        /*picker=*/&SelectLetterSmall::createScene,
        /*pickerClassName=*/"SelectLetterSmall",
        /*letter=*/&whichSmallLetter,
        /*leaveKeepsIntroduction=*/true,
        /*progressCount=*/ProgressCount::LettersTraced,
        /*letterPictures=*/&AbcWriteSmall::pictures,
        /*scenery=*/{},
    },
    {
        /*game=*/Game::ConnectLetters,
        /*className=*/"ConnectLetters",
        /*parentsName=*/"Connect",
        /*stationBoard=*/"Connect",
        /*stationClip=*/"A_to_a_connect.mp3",
        /*createScene=*/&ConnectLetters::createScene,
        /*leaveControl=*/&Close5,
        /*picker=*/nullptr,
        /*pickerClassName=*/nullptr,
        /*letter=*/nullptr,
        /*leaveKeepsIntroduction=*/false,
        /*progressCount=*/ProgressCount::Boards,
        /*letterPictures=*/nullptr,
        /*scenery=*/{"bg_connect_letters.png", kDimmer, kGuidePage, kLeaveArrow},
    },
    {
        /*game=*/Game::AlphabetPictures,
        /*className=*/"AlphabetPictures",
        /*parentsName=*/"Alphabet pictures",
        /*stationBoard=*/"Alphabet",
        /*stationClip=*/"alphabet_picture.mp3",
        /*createScene=*/&AlphabetPictures::createScene,
        /*leaveControl=*/&Close2,
        /*picker=*/&SelectLetter::createScene,
        /*pickerClassName=*/"SelectLetter",
        /*letter=*/&AlphabetNo,
        /*leaveKeepsIntroduction=*/false,
        /*progressCount=*/ProgressCount::LettersSeen,
        /*letterPictures=*/nullptr,
        /*scenery=*/{"bg_aplphabet_pictures.png", "font_2.png", kDimmer, kGuidePage, kLeaveArrow},
    },
    {
        /*game=*/Game::FindPictures,
        /*className=*/"FindPictures",
        /*parentsName=*/"Find the pictures",
        /*stationBoard=*/"Find",
        /*stationClip=*/"find_picture.mp3",
        /*createScene=*/&FindPictures::createScene,
        /*leaveControl=*/&Close3,
        /*picker=*/nullptr,
        /*pickerClassName=*/nullptr,
        /*letter=*/nullptr,
        /*leaveKeepsIntroduction=*/false,
        /*progressCount=*/ProgressCount::Boards,
        /*letterPictures=*/nullptr,
        /*scenery=*/{"bg_find_pictures.png", "font_1.png", kDimmer, kGuidePage, kLeaveArrow},
    },
    {
        /*game=*/Game::TouchLetter,
        /*className=*/"TouchLetter",
        /*parentsName=*/"Touch the letter",
        /*stationBoard=*/"Touch",
        /*stationClip=*/kButtonClip,
        /*createScene=*/&TouchLetter::createScene,
        /*leaveControl=*/&Close6,
        /*picker=*/nullptr,
        /*pickerClassName=*/nullptr,
        /*letter=*/nullptr,
        /*leaveKeepsIntroduction=*/false,
        /*progressCount=*/ProgressCount::Boards,
        /*letterPictures=*/nullptr,
        /*scenery=*/
        {"bg_balloon.png", "bg_panel_touch_letter.png", "touch_letter_top_panel.png", kDimmer,
         kGuidePage, kLeaveArrow},
    },
    {
        /*game=*/Game::BallonPop,
        /*className=*/"BallonPop",
        /*parentsName=*/"Balloon pop",
        /*stationBoard=*/"Balloons",
        /*stationClip=*/kButtonClip,
        /*createScene=*/&BallonPop::createScene,
        /*leaveControl=*/&Close7,
        /*picker=*/nullptr,
        /*pickerClassName=*/nullptr,
        /*letter=*/nullptr,
        /*leaveKeepsIntroduction=*/false,
        /*progressCount=*/ProgressCount::Boards,
        /*letterPictures=*/nullptr,
        /*scenery=*/
        {"bg_balloon.png", "bg_panel_touch_letter.png", "dummyChar.png", "board.png", kDimmer,
         kGuidePage, kLeaveArrow},
    },
    {
        /*game=*/Game::CardMatch,
        /*className=*/"CardMatch",
        /*parentsName=*/"Memory cards",
        /*stationBoard=*/"Memory",
        /*stationClip=*/"memory_card.mp3",
        /*createScene=*/&CardMatch::createScene,
        /*leaveControl=*/&Close1,
        /*picker=*/nullptr,
        /*pickerClassName=*/nullptr,
        /*letter=*/nullptr,
        /*leaveKeepsIntroduction=*/false,
        /*progressCount=*/ProgressCount::Boards,
        /*letterPictures=*/nullptr,
        /*scenery=*/{"bg_memory_card.png", kDimmer, kGuidePage, kLeaveArrow},
    },
    {
        /*game=*/Game::JIgShowPuzzle,
        /*className=*/"JIgShowPuzzle",
        /*parentsName=*/"Jigsaw",
        /*stationBoard=*/"Jigsaw",
        /*stationClip=*/"jig_saw.mp3",
        /*createScene=*/&JIgShowPuzzle::createScene,
        /*leaveControl=*/&Close,
        /*picker=*/nullptr,
        /*pickerClassName=*/nullptr,
        /*letter=*/nullptr,
        /*leaveKeepsIntroduction=*/false,
        /*progressCount=*/ProgressCount::Boards,
        /*letterPictures=*/nullptr,
        /*scenery=*/
        {"bg_jigsaw.png", "jigsaw_piece_1.png", "jigsaw_piece_1_front.png", "jigsaw_piece_2.png",
         "jigsaw_piece_2_front.png", "jigsaw_piece_3.png", "jigsaw_piece_3_front.png",
         "jigsaw_piece_4.png", "jigsaw_piece_4_front.png", "jigsaw_piece_5.png",
         "jigsaw_piece_5_front.png", "jigsaw_piece_6.png", "jigsaw_piece_6_front.png", kDimmer,
         kGuidePage, kLeaveArrow},
    },
    {
        /*game=*/Game::CarRide,
        /*className=*/"CarRide",
        /*parentsName=*/"Car ride",
        /*stationBoard=*/"Car ride",
        /*stationClip=*/"car_ride.mp3",
        /*createScene=*/&CarRide::createScene,
        /*leaveControl=*/&Close4,
        /*picker=*/nullptr,
        /*pickerClassName=*/nullptr,
        /*letter=*/nullptr,
        /*leaveKeepsIntroduction=*/false,
        /*progressCount=*/ProgressCount::Boards,
        /*letterPictures=*/nullptr,
        /*scenery=*/
        {"bg_car_ride.png", "bg_car_ride_front.png", "car_ride_bottom_panel.png", "car_front.png",
         "car_back.png", "car_wheel_1.png", kDimmer, kLeaveArrow},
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
