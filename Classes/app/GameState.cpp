// Start values of the shared game state. resetGameState() writes the same values again so a
// test can begin as a fresh process does.
#include "app/GameState.h"

#include <initializer_list>

// Defines the globals that the screens share and puts them back to their first values on request.
// Each start value stands twice, in its definition and in resetGameState(), so a variable added or
// changed needs both places edited, or a second start in one process begins differently from the
// first.
bool isIphone = false;
float I5Width = 0.0f;
int WhichGameMiniGame = 0;
int whichCapitalLetter = 0;
int whichSmallLetter = 0;
int AlphabetNo = 1;
bool OneTimeSoundCall = false;
bool FlagForWorld = false;
bool IsNightView = false;
float WorldRotation = 0.0f;
bool isMusicOn = false;
bool isFountanSoundOn = false;
unsigned int FountainSound = 0;
bool IsPopUpScene = false;
bool IsCheckAns = false;
bool isParentScene = false;
int CheckWrongAnswers = 0;
double CheckRestUntil = 0;

std::weak_ptr<CloseClass> Close, Close1, Close2, Close3, Close4, Close5, Close6, Close7, Close8,
    Close9;

void resetGameState() {
    isIphone = false;
    I5Width = 0.0f;
    WhichGameMiniGame = 0;
    whichCapitalLetter = 0;
    whichSmallLetter = 0;
    AlphabetNo = 1;
    OneTimeSoundCall = false;
    FlagForWorld = false;
    IsNightView = false;
    WorldRotation = 0.0f;
    isMusicOn = false;
    isFountanSoundOn = false;
    FountainSound = 0;
    IsPopUpScene = false;
    IsCheckAns = false;
    isParentScene = false;
    CheckWrongAnswers = 0;
    CheckRestUntil = 0;
    // The list holds pointers so that reset() empties the globals themselves, not copies; a
    // weak_ptr owns nothing, so no overlay is destroyed here.
    for (std::weak_ptr<CloseClass>* overlay :
         {&Close, &Close1, &Close2, &Close3, &Close4, &Close5, &Close6, &Close7, &Close8, &Close9})
        overlay->reset();
}
