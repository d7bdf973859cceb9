// The shared game state lives in one struct whose member initializers are the start values: a
// process starts with them and resetGameState() writes the same struct again. The names the
// screens use are references to its members.
#include "state/GameState.h"

namespace {

// A new variable needs a member with an initializer here, a reference below and an extern
// declaration in the header; without the reference, no other file can reach it.
struct GameState {
    bool isIphone = false;
    float I5Width = 0.0f;
    int WhichGameMiniGame = 0;
    int whichCapitalLetter = 0;
    int whichSmallLetter = 0;
    // Starts on 1, a real letter (A), while the two tracing letters start on 0, which is none.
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
    // Weak pointers own nothing, so a user must lock one and check the result before using it.
    std::weak_ptr<CloseClass> Close, Close1, Close2, Close3, Close4, Close5, Close6, Close7, Close8,
        Close9;
};

GameState state;

} // namespace

// Each reference is bound once, for the whole run, so assigning through it writes into the struct.
bool& isIphone = state.isIphone;
float& I5Width = state.I5Width;
int& WhichGameMiniGame = state.WhichGameMiniGame;
int& whichCapitalLetter = state.whichCapitalLetter;
int& whichSmallLetter = state.whichSmallLetter;
int& AlphabetNo = state.AlphabetNo;
bool& OneTimeSoundCall = state.OneTimeSoundCall;
bool& FlagForWorld = state.FlagForWorld;
bool& IsNightView = state.IsNightView;
float& WorldRotation = state.WorldRotation;
bool& isMusicOn = state.isMusicOn;
bool& isFountanSoundOn = state.isFountanSoundOn;
unsigned int& FountainSound = state.FountainSound;
bool& IsPopUpScene = state.IsPopUpScene;
bool& IsCheckAns = state.IsCheckAns;
bool& isParentScene = state.isParentScene;
int& CheckWrongAnswers = state.CheckWrongAnswers;
double& CheckRestUntil = state.CheckRestUntil;

std::weak_ptr<CloseClass>& Close = state.Close;
std::weak_ptr<CloseClass>& Close1 = state.Close1;
std::weak_ptr<CloseClass>& Close2 = state.Close2;
std::weak_ptr<CloseClass>& Close3 = state.Close3;
std::weak_ptr<CloseClass>& Close4 = state.Close4;
std::weak_ptr<CloseClass>& Close5 = state.Close5;
std::weak_ptr<CloseClass>& Close6 = state.Close6;
std::weak_ptr<CloseClass>& Close7 = state.Close7;
std::weak_ptr<CloseClass>& Close8 = state.Close8;
std::weak_ptr<CloseClass>& Close9 = state.Close9;

// Start values are those from before start-up: isIphone returns to false and I5Width to 0, not 44.
void resetGameState() {
    // Assigns into the existing object, so the references stay bound: an AlphabetNo of 27 reads 1
    // afterwards. Overlays are only forgotten, not closed.
    state = GameState{};
}
