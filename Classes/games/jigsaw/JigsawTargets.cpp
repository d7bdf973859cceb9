/*
 * Holds the six placement centres as one constant table, in piece order.
 */
#include "games/jigsaw/JigsawTargets.h"

const engine::Vec2 kJigsawTargets[kJigsawPieces] = {
    {425.095f, 554.496f}, {612.011f, 557.549f}, {800.3f, 583.673f},
    {399.023f, 356.01f},  {614.226f, 355.818f}, {824.935f, 382.299f},
};
