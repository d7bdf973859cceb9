/*
 * Runs the shared tracing scene on small letters by handing one constant settings table to its
 * constructor and picture list.
 */
#include "games/tracing/AbcWriteSmall.h"

#include "state/GameState.h"

namespace {

// The letter is held by address, so later changes to whichSmallLetter show through this constant.
const TracingKind kSmallLetters{
    "AbcWriteSmall",
    LetterCase::Small,
    &whichSmallLetter,
    Game::AbcWriteSmall,
    /*guideShiftedFor=*/0,
    /*firstPoseLoops=*/true,
    /*openingTalkSeconds=*/2.0f,
    /*completionClipAfterBegin=*/1.4f,
    /*completionClipAfterMove=*/1.5f,
};

} // namespace

AbcWriteSmall::AbcWriteSmall() : AbcWrite(kSmallLetters) {}

std::vector<std::string> AbcWriteSmall::pictures() {
    return picturesFor(kSmallLetters);
}
