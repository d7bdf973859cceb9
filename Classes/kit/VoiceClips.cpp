// The clip lists in their numbered order. Out-of-range numbers are clamped to the list, so a
// caller's slip names a real clip rather than reading past an array.
#include "kit/VoiceClips.h"

#include "engine/Log.h"

#include <algorithm>

namespace {

// The array size comes from the header, so an extra name fails to compile, while a missing one
// leaves a null pointer at the end that praiseClip could return.
const char* const kPraise[kPraiseClipCount] = {
    "Awesome.mp3",     "Great Effort.mp3", "Bravo.mp3",       "Amazing Effort.mp3", "Superb.mp3",
    "Excellent.mp3",   "Very Good.mp3",    "Marvellous.mp3",  "Nice Going.mp3",     "Wonderful.mp3",
    "Great.mp3",       "Keep it up.mp3",   "Brilliant.mp3",   "Remarkable.mp3",     "Bingo.mp3",
    "Outstanding.mp3", "Incredible.mp3",   "Fantabulous.mp3", "Lovely.mp3",
};

const TimedClip kCompletion[kCompletionClipCount] = {
    {"You did it.mp3", 1.2f}, {"Outstanding performance.mp3", 1.99f},
    {"Super Job.mp3", 1.68f}, {"Fantastic job.mp3", 1.8f},
    {"Good Job.mp3", 1.22f},
};

const float kLinkClipSeconds = 1.25f;
// Entry n - 1 times the file that negativeClip(n) names, so the order here must follow the numbers
// in the file names.
const float kNegativeSeconds[kNegativeClipCount] = {1.75f, 1.61f, 1.39f, 1.92f, 1.85f};

// With a count of 5, 0 becomes 1 and 9 becomes 5, so callers can subtract 1 and index directly.
// The count must be at least 1, because std::clamp needs its lower bound not to exceed its upper
// one.
int clampTo(int n, int count) {
    return std::clamp(n, 1, count);
}

} // namespace

const char* praiseClip(int n) {
    return kPraise[clampTo(n, kPraiseClipCount) - 1];
}

TimedClip completionClip(int n) {
    return kCompletion[clampTo(n, kCompletionClipCount) - 1];
}

std::string negativeClip(int n) {
    return engine::format("Negative_sound_%d.mp3", clampTo(n, kNegativeClipCount));
}

float negativeClipSeconds(int n) {
    return kNegativeSeconds[clampTo(n, kNegativeClipCount) - 1];
}

std::string letterClip(int letter) {
    return engine::format("%d_1_Cap.mp3", letter);
}

std::string wordClip(int letter, int word) {
    return engine::format("%d_%d_touchlater.mp3", letter, word);
}

// The order of the list is the spoken order. Neither number is clamped here, so the caller has to
// pass a letter and word that have clips.
std::vector<TimedClip> letterIsForWord(int letter, float letterSeconds, int word,
                                       float wordSeconds) {
    return {{letterClip(letter), letterSeconds},
            {kLinkClip, kLinkClipSeconds},
            {wordClip(letter, word), wordSeconds}};
}

std::string celebrationClip(int n) {
    return n == 6 || n == 7 ? engine::format("happy_%d.mp3", n) : std::string();
}
