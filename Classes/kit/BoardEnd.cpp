/*
 * Closes a finished board in two separate steps: one records progress and clears the view around
 * the guide, the other pairs a dance with the tune.
 */
#include "kit/BoardEnd.h"

#include "kit/CloseClass.h"
#include "kit/GameTable.h"
#include "kit/GuideCharacter.h"
#include "kit/SoundClipAction.h"
#include "kit/VoiceClips.h"
#include "state/Progress.h"

#include "engine/Actions.h"

void finishBoard(engine::Node& guide, Game game) {
    Progress::shared().boardFinished(game);
    guide.setLocalZOrder(kGuideInFrontZOrder);
    if (auto control = gameRow(game).leaveControl->lock())
        control->setScale(0);
}

void playCompletionTune(engine::Node& layer, float delaySeconds, float afterSeconds) {
    auto wait = [](float seconds) {
        return seconds > 0 ? engine::Delay::create(seconds) : nullptr; // a null step is skipped
    };
    // With delays 0.5 and 0, the layer waits 0.5 s, runs the 3.5 s clip step and is idle again
    // after 4 s.
    layer.runAction(engine::Sequence::create(
        {wait(delaySeconds), SoundClipAction::create(kCompletionTune, kCompletionTuneSeconds, 0),
         wait(afterSeconds)}));
}

int celebrateBoard(engine::SkeletonNode& guide, engine::Node& layer, float tuneDelaySeconds,
                   float tuneAfterSeconds) {
    const int dance = celebrate(guide);
    playCompletionTune(layer, tuneDelaySeconds, tuneAfterSeconds);
    return dance;
}
