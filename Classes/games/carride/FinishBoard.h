// Where the car ride's finish board stands and where each caught letter lands on it. The asset
// kit draws the board's empty slots at these same points, so they live apart from the screen.
#pragma once

/// The board's centre x on the layer (its y is the screen's middle).
inline constexpr float kFinishBoardX = 532.647f;

/// Letters first … last in one row of the board, at height y and the row's x positions.
struct FinishBoardRow {
    int first, last;
    float y;
    float x[6];
};
/// Five rows, letters in order.
inline constexpr FinishBoardRow kFinishBoardRows[] = {
    {1, 6, 594.231f, {265.121f, 374.121f, 484.018f, 593.018f, 698.887f, 805.194f}},
    {7, 11, 493.574f, {332.168f, 439.791f, 545.983f, 649.817f, 765.956f}},
    {12, 16, 393.918f, {345.469f, 447.592f, 556.794f, 666.505f, 774.162f}},
    {17, 21, 291.888f, {388.912f, 494.802f, 601.568f, 708.773f, 823.535f}},
    {22, 26, 185.765f, {395.133f, 514.82f, 609.542f, 719.439f, 829.337f}},
};
