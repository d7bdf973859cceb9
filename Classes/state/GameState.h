// The shared game state: the few process-wide variables through which the screens tell each
// other which game and letter were chosen, what was already said and how the world was left.
// Only the main thread touches them; nothing is saved, so every run starts from the values
// written once in GameState.cpp, which resetGameState() puts back.
#pragma once

#include <memory>

class CloseClass;

/// Screen class flag: true after start-up, selecting every screen's wide-screen layout.
extern bool& isIphone;
/// Horizontal margin in design points for corner controls (44 after start-up).
extern float& I5Width;
/// Game chosen on the world map: 1 capital tracing … 10 car ride; 0 before any choice.
extern int& WhichGameMiniGame;
/// Letter traced as a capital, 1 = A … 26 = Z.
extern int& whichCapitalLetter;
/// Letter traced as a small letter, 1 = a … 26 = z.
extern int& whichSmallLetter;
/// Letter of the alphabet-pictures game (27 = past Z) and the touch-the-letter target.
extern int& AlphabetNo;
/// The current game's spoken introduction was already played during this visit.
extern bool& OneTimeSoundCall;
/// The next world-map visit is the first since the title screen.
extern bool& FlagForWorld;
/// The world is shown at night.
extern bool& IsNightView;
/// Rotation of the world disc in degrees, kept so the child comes back to the same spot.
extern float& WorldRotation;
/// The main theme "bg_main.mp3" is the current background music.
extern bool& isMusicOn;
/// The looping fountain sound is playing.
extern bool& isFountanSoundOn;
/// Effect id of the looping fountain sound, used to stop it.
extern unsigned int& FountainSound;
/// The parental check is on screen (the title screen ignores touches).
extern bool& IsPopUpScene;
/// The parental check was passed; the title screen opens the parents' page.
extern bool& IsCheckAns;
/// The parents' page is on screen (the title screen ignores touches).
extern bool& isParentScene;
/// Wrong answers to the parental check since the last right one.
extern int& CheckWrongAnswers;
/// Until this time (the director's elapsed seconds) the check's keys rest after too many
/// wrong answers; it outlives closing the check, so reopening does not end a rest.
extern double& CheckRestUntil;

/// Each game's leave overlay; weak, so it empties itself when the game's scene goes.
/// Close8 capital tracing, Close9 small tracing, Close5 connect, Close2 alphabet pictures,
/// Close3 find the pictures, Close6 touch the letter, Close7 balloon pop, Close1 memory cards,
/// Close jigsaw, Close4 car ride.
extern std::weak_ptr<CloseClass>& Close;
extern std::weak_ptr<CloseClass>& Close1;
extern std::weak_ptr<CloseClass>& Close2;
extern std::weak_ptr<CloseClass>& Close3;
extern std::weak_ptr<CloseClass>& Close4;
extern std::weak_ptr<CloseClass>& Close5;
extern std::weak_ptr<CloseClass>& Close6;
extern std::weak_ptr<CloseClass>& Close7;
extern std::weak_ptr<CloseClass>& Close8;
extern std::weak_ptr<CloseClass>& Close9;

/// Puts every variable back to its start value (tests; a process starts there anyway).
void resetGameState();
