#include "games/tracing/AbcWriteCapital.h"

#include "app/GameState.h"
#include "kit/SceneHelpers.h"
#include "screens/SelectLetterCapital.h"

namespace {

const TracingKind kCapitals{
    "AbcWriteCapital",
    LetterCase::Capital,
    &whichCapitalLetter,
    &Close8,
    /*guideShiftedFor=*/23, // W is wide
    /*firstPoseLoops=*/false,
    /*openingTalkSeconds=*/2.3f,
    /*completionClipAfterBegin=*/1.4f,
    /*completionClipAfterMove=*/1.4f,
    &AbcWriteCapital::createScene,
    &SelectLetterCapital::createScene,
};

} // namespace

AbcWriteCapital::AbcWriteCapital() : AbcWrite(kCapitals) {}

engine::ScenePtr AbcWriteCapital::createScene() {
    return sceneHolding(create());
}

std::shared_ptr<AbcWriteCapital> AbcWriteCapital::create() {
    auto layer = std::make_shared<AbcWriteCapital>();
    layer->init();
    return layer;
}
