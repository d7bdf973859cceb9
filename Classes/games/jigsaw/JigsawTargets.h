// Where the six jigsaw pieces belong: the centre of each piece when placed, in design
// coordinates. The piece masks stand here, and the asset kit cuts its masks around them.
#pragma once

#include "engine/Types.h"

/// Number of pieces every jigsaw picture is cut into.
inline constexpr int kJigsawPieces = 6;

/// Centre of piece i + 1 when placed (index 0 is piece 1).
extern const engine::Vec2 kJigsawTargets[kJigsawPieces];
