#include "games/tracing/AbcWriteSmall.h"

#include "app/GameState.h"
#include "kit/SceneHelpers.h"
#include "screens/SelectLetterSmall.h"

namespace {

const TracingKind kSmallLetters{
    "AbcWriteSmall",
    LetterCase::Small,
    &whichSmallLetter,
    &Close9,
    /*guideShiftedFor=*/0,
    /*firstPoseLoops=*/true,
    /*openingTalkSeconds=*/2.0f,
    /*completionClipAfterBegin=*/1.4f,
    /*completionClipAfterMove=*/1.5f,
    &AbcWriteSmall::createScene,
    &SelectLetterSmall::createScene,
};

} // namespace

AbcWriteSmall::AbcWriteSmall() : AbcWrite(kSmallLetters) {}

engine::ScenePtr AbcWriteSmall::createScene() {
    return sceneHolding(create());
}

std::shared_ptr<AbcWriteSmall> AbcWriteSmall::create() {
    auto layer = std::make_shared<AbcWriteSmall>();
    layer->init();
    return layer;
}
