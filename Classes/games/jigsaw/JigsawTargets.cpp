#include "games/jigsaw/JigsawTargets.h"

// Whole points: the kit cuts each mask an even number of pixels wide and high around its
// target, so the placed pieces' pixels fall on the picture's own and tile it with no seam.

const engine::Vec2 kJigsawTargets[kJigsawPieces] = {
    {425, 554}, {612, 558}, {800, 584}, {399, 356}, {614, 356}, {825, 382},
};
