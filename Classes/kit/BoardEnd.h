// What every game does as its board is done, besides bringing in its end panel: the guide
// steps in front of everything, the leave control goes away, and the completion tune closes
// the celebration.
#pragma once

#include "state/Game.h"

#include "engine/Node.h"
#include "engine/SkeletonNode.h"

/// The guide's z-order once the board is done: in front of the end panel.
inline constexpr int kGuideInFrontZOrder = 9999;

/// The end-of-board step: the board counts in `game`'s progress, the guide comes to z-order
/// 9999 and `game`'s leave control is switched off (scale 0) for the rest of the scene.
void finishBoard(engine::Node& guide, Game game);

/// Runs on `layer` [wait `delaySeconds`; "Alphabet_write_completion.mp3" as a 3.5 s clip
/// step; wait `afterSeconds`], leaving out the waits that are 0. The layer counts as running
/// an action until the last wait is over.
void playCompletionTune(engine::Node& layer, float delaySeconds = 0, float afterSeconds = 0);

/// The closing celebration: a dance through celebrate() and the completion tune on `layer`
/// as playCompletionTune() runs it. Returns the dance's number (1 … 7).
int celebrateBoard(engine::SkeletonNode& guide, engine::Node& layer, float tuneDelaySeconds = 0,
                   float tuneAfterSeconds = 0);
