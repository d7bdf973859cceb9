/*
 * Holds the world map's fixed coordinates as plain data; the header's extern declarations give
 * these const tables the external linkage that lets other files use them.
 */
#include "screens/WorldMapLayout.h"

const engine::Vec2 kFountainJets[3] = {{205, 365}, {140, 317}, {240, 257}};

// The row order matters: kFirstWheel, kLastWheel and kFrontPart are indices into this table, so
// adding or moving a row means changing them too.
const Placed kTrainParts[16] = {
    {"train_back.png", 0, {529.379f, 230.024f}},
    {"train_animals_1_1.png", 0, {58.99f, 115.793f}},
    {"train_animals_2_1.png", 0, {231.862f, 84.467f}},
    {"train_animals_3_1.png", 0, {427.479f, 84.666f}},
    {"train.png", 0, {529.379f, 230.024f}},
    {"train_compartment_1_wheel_1.png", 0, {610.209f, 190.753f}},
    {"train_compartment_1_wheel_2.png", 0, {545.046f, 192.33f}},
    {"train_compartment_2_wheel_1.png", 0, {436.585f, 190.978f}},
    {"train_compartment_2_wheel_2.png", 0, {371.565f, 186.401f}},
    {"train_compartment_3_wheel_1.png", 0, {198.16f, 158.533f}},
    {"train_compartment_3_wheel_2.png", 0, {262.045f, 171.468f}},
    {"train_engine_wheel_1.png", 0, {844.982f, 155.359f}},
    {"train_engine_wheel_2.png", 0, {812.631f, 160.393f}},
    {"train_engine_wheel_3.png", 0, {774.814f, 173.663f}},
    {"train_engine_wheel_4.png", 0, {727.065f, 181.092f}},
    {"train_front.png", 0, {529.379f, 230.024f}},
};
