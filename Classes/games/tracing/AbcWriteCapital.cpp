/*
 * Supplies the shared tracing scene with its capital-letter settings, used alike for building it
 * and for listing its pictures.
 */
#include "games/tracing/AbcWriteCapital.h"

#include "state/GameState.h"

namespace {

const TracingKind kCapitals{
    "AbcWriteCapital",
    LetterCase::Capital,
    &whichCapitalLetter,
    Game::AbcWriteCapital,
    /*guideShiftedFor=*/23, // W is wide
    /*firstPoseLoops=*/false,
    /*openingTalkSeconds=*/2.3f,
    /*completionClipAfterBegin=*/1.4f,
    /*completionClipAfterMove=*/1.4f,
};

} // namespace

// The base holds kCapitals by reference, so it must outlive the scene.
AbcWriteCapital::AbcWriteCapital() : AbcWrite(kCapitals) {}

std::vector<std::string> AbcWriteCapital::pictures() {
    return picturesFor(kCapitals);
}
