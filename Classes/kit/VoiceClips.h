// The guide's shared vocabulary: praise, completion and negative lines, the letter and word
// clips, the effects every screen plays and the celebration particle files. Each list keeps
// one numbered order; a random pick draws the number (1-based, as the lists are spoken of).
#pragma once

#include <string>
#include <vector>

/// A clip and how long its step lasts in a spoken line (the clip is cut after that).
struct TimedClip {
    std::string file;
    float seconds;
};

inline constexpr int kPraiseClipCount = 19;
inline constexpr int kCompletionClipCount = 5;
inline constexpr int kNegativeClipCount = 5;
inline constexpr int kCelebrationCount = 7;

/// Praise line n, 1 … 19.
const char* praiseClip(int n);
/// Completion line n, 1 … 5, with its step length.
TimedClip completionClip(int n);
/// "Negative_sound_%d.mp3", n = 1 … 5.
std::string negativeClip(int n);
/// How long negative line n lasts as a clip step (1.75, 1.61, 1.39, 1.92, 1.85 s).
float negativeClipSeconds(int n);
/// The letter's name: "%d_1_Cap.mp3", letter 1 = A … 26 = Z (capital and small alike).
std::string letterClip(int letter);
/// Word `word` of letter `letter`: "%d_%d_touchlater.mp3".
std::string wordClip(int letter, int word);
/// "A is for apple", as the games say it: the letter's name for `letterSeconds`, the link
/// "Is_For.mp3" for 1.25 s, then word `word` of the letter for `wordSeconds`.
std::vector<TimedClip> letterIsForWord(int letter, float letterSeconds, int word,
                                       float wordSeconds = 5.0f);
/// The voice that goes with celebration dance n ("happy_6.mp3", "happy_7.mp3"); empty for
/// the silent dances 1 … 5.
std::string celebrationClip(int n);

/// Spoken between a letter and one of its words.
inline constexpr const char* kLinkClip = "Is_For.mp3";

// Effects.
inline constexpr const char* kButtonClip = "btn.mp3";
inline constexpr const char* kParticleClip = "particle.mp3";
inline constexpr const char* kRightTapClip = "right_tap.mp3";
inline constexpr const char* kWrongTapClip = "wrong_tap.mp3";
inline constexpr const char* kTaskCompleteClip = "task_complete.mp3";
/// The tune that closes a finished board, and how long its step lasts.
inline constexpr const char* kCompletionTune = "Alphabet_write_completion.mp3";
inline constexpr float kCompletionTuneSeconds = 3.5f;

// Celebration particle files.
inline constexpr const char* kFullScreenParticles = "FullScreen.plist";
inline constexpr const char* kGameComplete2Particles = "GameComplete2.plist";
inline constexpr const char* kGameComplete4Particles = "GameComplete4.plist";
inline constexpr const char* kCoinBlastParticles = "CoinBlast.plist";
inline constexpr const char* kBalloonBlastParticles = "BallonBlast.plist";
inline constexpr const char* kToolCompleteParticles = "ToolComplete.plist";
